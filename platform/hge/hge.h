// The 2D platform interface the framework is written against: window, main
// loop, input, ini file, log, timer, random numbers, drawing and textures.
//
// Obtain it with hgeCreate(HGE_VERSION) and give it back with Release(); the
// object is shared and reference counted, the last Release destroys it.
#pragma once

#include <cstddef>
#include <cstdint>

#define HGE_VERSION 0x180

using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;

// Handles are opaque, pointer-sized, and 0 means "none".
using HTEXTURE = uintptr_t;
using HTARGET = uintptr_t;
using HCURSOR = void*; // a platform cursor; nullptr: no cursor
using HWND = void*;    // the platform window

// Colours are 32-bit ARGB.
#define ARGB(a, r, g, b) ((DWORD(a) << 24) + (DWORD(r) << 16) + (DWORD(g) << 8) + DWORD(b))
#define GETA(col) ((col) >> 24)
#define GETR(col) (((col) >> 16) & 0xFF)
#define GETG(col) (((col) >> 8) & 0xFF)
#define GETB(col) ((col)&0xFF)
#define SETA(col, a) (((col)&0x00FFFFFF) + (DWORD(a) << 24))
#define SETR(col, r) (((col)&0xFF00FFFF) + (DWORD(r) << 16))
#define SETG(col, g) (((col)&0xFFFF00FF) + (DWORD(g) << 8))
#define SETB(col, b) (((col)&0xFFFFFF00) + DWORD(b))

// Blend bits of a quad, line or triple.
#define BLEND_COLORADD 1
#define BLEND_COLORMUL 0
#define BLEND_ALPHABLEND 2
#define BLEND_ALPHAADD 0
#define BLEND_ZWRITE 4
#define BLEND_NOZWRITE 0
#define BLEND_DEFAULT (BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE)
#define BLEND_DEFAULT_Z (BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE)

enum hgeBoolState
{
    HGE_WINDOWED = 1,
    HGE_ZBUFFER = 2,
    HGE_TEXTUREFILTER = 3,
    HGE_USESOUND = 4,
    HGE_DONTSUSPEND = 5,
    HGE_HIDEMOUSE = 6,
    HGE_SHOWSPLASH = 7,
    HGE_TEXTURECLAMP = 8, // true: clamp U and V of stage 0; false (start): wrap
    HGE_FRAMEPACING = 9,  // adaptive frame delay; write only
};

using hgeCallback = bool (*)();

enum hgeFuncState
{
    HGE_FRAMEFUNC = 10,
    HGE_RENDERFUNC = 11,
    HGE_FOCUSLOSTFUNC = 12,
    HGE_FOCUSGAINFUNC = 13,
    HGE_GFXRESTOREFUNC = 14,
    HGE_EXITFUNC = 15,
    HGE_WINDOWEDCHANGINGFUNC = 16, // before a windowed switch; false cancels it (write only)
    HGE_WINDOWEDCHANGEDFUNC = 17,  // after a windowed switch (write only)
};

enum hgeHwndState
{
    HGE_HWND = 20,
    HGE_HWNDPARENT = 21,
};

enum hgeIntState
{
    HGE_SCREENWIDTH = 30,
    HGE_SCREENHEIGHT = 31,
    HGE_SCREENBPP = 32,
    HGE_FPS = 33,  // 0: unlimited; HGEFPS_VSYNC: with the display
    HGE_ICON = 34, // icon resource id (kept; the window uses the program's icon)
    HGE_POWERSTATUS = 35,
};

enum hgeStringState
{
    HGE_INIFILE = 40,
    HGE_LOGFILE = 41,
};

enum hgeWideStringState
{
    HGE_TITLE = 50, // window title, wide text (default L"HGE")
};

#define HGEFPS_UNLIMITED 0
#define HGEFPS_VSYNC -1

#define HGEPWR_AC -1
#define HGEPWR_UNSUPPORTED -2

// One vertex: 32 bytes, two texture-coordinate pairs.
struct hgeVertex
{
    float x, y;     // screen position
    float z;        // 0..1
    DWORD col;      // ARGB
    float tx, ty;   // texture coordinates of stage 0
    float tx2, ty2; // texture coordinates of stage 1
};
static_assert(sizeof(hgeVertex) == 32, "vertices are 32 bytes");

struct hgeTriple
{
    hgeVertex v[3];
    HTEXTURE tex;
    int blend;
};

struct hgeQuad
{
    hgeVertex v[4]; // clockwise from the top left
    HTEXTURE tex;
    int blend;
};

// Input events, one per key, button, wheel or mouse move, in the order they came.
#define INPUT_KEYDOWN 1
#define INPUT_KEYUP 2
#define INPUT_MBUTTONDOWN 3
#define INPUT_MBUTTONUP 4
#define INPUT_MOUSEMOVE 5
#define INPUT_MOUSEWHEEL 6

#define HGEINP_SHIFT 1
#define HGEINP_CTRL 2
#define HGEINP_ALT 4
#define HGEINP_CAPSLOCK 8
#define HGEINP_SCROLLLOCK 16
#define HGEINP_NUMLOCK 32
#define HGEINP_REPEAT 64

struct hgeInputEvent
{
    int type;  // INPUT_...
    int key;   // HGEK_... key code
    int flags; // HGEINP_... bits
    int chr;   // character code (0 when none)
    int wheel; // wheel shift
    float x;   // mouse cursor position
    float y;
};

// Key codes are the Windows virtual-key numbers, which the scripts use as numbers.
#define HGEK_LBUTTON 0x01
#define HGEK_RBUTTON 0x02
#define HGEK_MBUTTON 0x04
#define HGEK_ESCAPE 0x1B
#define HGEK_BACKSPACE 0x08
#define HGEK_TAB 0x09
#define HGEK_ENTER 0x0D
#define HGEK_SPACE 0x20
#define HGEK_SHIFT 0x10
#define HGEK_CTRL 0x11
#define HGEK_ALT 0x12
#define HGEK_LWIN 0x5B
#define HGEK_RWIN 0x5C
#define HGEK_APPS 0x5D
#define HGEK_PAUSE 0x13
#define HGEK_CAPSLOCK 0x14
#define HGEK_NUMLOCK 0x90
#define HGEK_SCROLLLOCK 0x91
#define HGEK_PGUP 0x21
#define HGEK_PGDN 0x22
#define HGEK_HOME 0x24
#define HGEK_END 0x23
#define HGEK_INSERT 0x2D
#define HGEK_DELETE 0x2E
#define HGEK_LEFT 0x25
#define HGEK_UP 0x26
#define HGEK_RIGHT 0x27
#define HGEK_DOWN 0x28
#define HGEK_0 0x30
#define HGEK_1 0x31
#define HGEK_2 0x32
#define HGEK_3 0x33
#define HGEK_4 0x34
#define HGEK_5 0x35
#define HGEK_6 0x36
#define HGEK_7 0x37
#define HGEK_8 0x38
#define HGEK_9 0x39
#define HGEK_A 0x41
#define HGEK_B 0x42
#define HGEK_C 0x43
#define HGEK_D 0x44
#define HGEK_E 0x45
#define HGEK_F 0x46
#define HGEK_G 0x47
#define HGEK_H 0x48
#define HGEK_I 0x49
#define HGEK_J 0x4A
#define HGEK_K 0x4B
#define HGEK_L 0x4C
#define HGEK_M 0x4D
#define HGEK_N 0x4E
#define HGEK_O 0x4F
#define HGEK_P 0x50
#define HGEK_Q 0x51
#define HGEK_R 0x52
#define HGEK_S 0x53
#define HGEK_T 0x54
#define HGEK_U 0x55
#define HGEK_V 0x56
#define HGEK_W 0x57
#define HGEK_X 0x58
#define HGEK_Y 0x59
#define HGEK_Z 0x5A
#define HGEK_GRAVE 0xC0
#define HGEK_MINUS 0xBD
#define HGEK_EQUALS 0xBB
#define HGEK_BACKSLASH 0xDC
#define HGEK_LBRACKET 0xDB
#define HGEK_RBRACKET 0xDD
#define HGEK_SEMICOLON 0xBA
#define HGEK_APOSTROPHE 0xDE
#define HGEK_COMMA 0xBC
#define HGEK_PERIOD 0xBE
#define HGEK_SLASH 0xBF
#define HGEK_NUMPAD0 0x60
#define HGEK_NUMPAD1 0x61
#define HGEK_NUMPAD2 0x62
#define HGEK_NUMPAD3 0x63
#define HGEK_NUMPAD4 0x64
#define HGEK_NUMPAD5 0x65
#define HGEK_NUMPAD6 0x66
#define HGEK_NUMPAD7 0x67
#define HGEK_NUMPAD8 0x68
#define HGEK_NUMPAD9 0x69
#define HGEK_MULTIPLY 0x6A
#define HGEK_DIVIDE 0x6F
#define HGEK_ADD 0x6B
#define HGEK_SUBTRACT 0x6D
#define HGEK_DECIMAL 0x6E
#define HGEK_F1 0x70
#define HGEK_F2 0x71
#define HGEK_F3 0x72
#define HGEK_F4 0x73
#define HGEK_F5 0x74
#define HGEK_F6 0x75
#define HGEK_F7 0x76
#define HGEK_F8 0x77
#define HGEK_F9 0x78
#define HGEK_F10 0x79
#define HGEK_F11 0x7A
#define HGEK_F12 0x7B

class HGE
{
public:
    virtual void Release() = 0;

    // System
    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    virtual bool System_Start() = 0;
    // The last error of a call made on the calling thread ("" for none).
    virtual const char* System_GetErrorMessage() = 0;
    virtual void System_Log(const char* format, ...) = 0;
    virtual bool System_Launch(const char* url) = 0;
    virtual void System_Snapshot(const char* filename = nullptr) = 0;
    virtual bool System_IsActive() = 0;
    virtual bool System_ToggleWindowed() = 0;
    virtual void System_SetCursor(HCURSOR cursor) = 0;

    virtual void System_SetState(hgeBoolState state, bool value) = 0;
    virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
    virtual void System_SetState(hgeHwndState state, HWND value) = 0;
    virtual void System_SetState(hgeIntState state, int value) = 0;
    virtual void System_SetState(hgeStringState state, const char* value) = 0;
    virtual void System_SetState(hgeWideStringState state, const wchar_t* value) = 0;
    virtual bool System_GetState(hgeBoolState state) = 0;
    virtual hgeCallback System_GetState(hgeFuncState state) = 0;
    virtual HWND System_GetState(hgeHwndState state) = 0;
    virtual int System_GetState(hgeIntState state) = 0;
    virtual const char* System_GetState(hgeStringState state) = 0;
    virtual const wchar_t* System_GetState(hgeWideStringState state) = 0;

    // Resources: files read whole. No pack format is supported; attaching one fails.
    virtual void* Resource_Load(const char* filename, DWORD* size = nullptr) = 0;
    virtual void Resource_Free(void* res) = 0;
    virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
    virtual void Resource_RemovePack(const char* filename) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    virtual char* Resource_MakePath(const char* filename = nullptr) = 0;

    // Ini file (HGE_INIFILE); section and key names compare without regard to case.
    virtual void Ini_SetInt(const char* section, const char* name, int value) = 0;
    virtual int Ini_GetInt(const char* section, const char* name, int def_val) = 0;
    virtual void Ini_SetFloat(const char* section, const char* name, float value) = 0;
    virtual float Ini_GetFloat(const char* section, const char* name, float def_val) = 0;
    virtual void Ini_SetString(const char* section, const char* name, const char* value) = 0;
    virtual const char* Ini_GetString(const char* section, const char* name, const char* def_val) = 0;

    // Random numbers
    virtual void Random_Seed(int seed = 0) = 0;
    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;

    // Timer
    virtual float Timer_GetTime() = 0;
    virtual float Timer_GetDelta() = 0;
    virtual int Timer_GetFPS() = 0;

    // Input (positions in logical screen pixels)
    virtual void Input_GetMousePos(float* x, float* y) = 0;
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_KeyDown(int key) = 0;
    virtual bool Input_KeyUp(int key) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual const char* Input_GetKeyName(int key) = 0;
    virtual int Input_GetKey() = 0;
    // The character typed in this frame (0: none) as its Unicode code point:
    // printable ASCII, Latin-1 and the Cyrillic letters U+0410-U+044F, and the
    // codes of Backspace (8), Tab (9), Enter (13) and Escape (27). The events'
    // chr is the same.
    virtual int Input_GetChar() = 0;
    virtual bool Input_GetEvent(hgeInputEvent* event) = 0;

    // Graphics
    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(DWORD color) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, DWORD color = 0xFFFFFFFF,
                                float z = 0.5f) = 0;
    virtual void Gfx_RenderTriple(const hgeTriple* triple) = 0;
    virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;
    // (0, 0, 0, 0) clips to the whole target.
    virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                  float hscale = 0, float vscale = 0) = 0;
    // Reads back w*h ARGB pixels of the logical screen (rows top to bottom). For tests and snapshots.
    virtual bool Gfx_ReadPixels(int x, int y, int w, int h, DWORD* out) = 0;

    // Textures. Texture_GetWidth/Height(tex, true) give the picture's own size,
    // (tex, false) the size as created (power of two); locked rows have the created width.
    virtual HTEXTURE Texture_Create(int width, int height) = 0;
    virtual HTEXTURE Texture_Load(const char* filename, DWORD size = 0, bool bMipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    virtual int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual DWORD* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                                int height = 0) = 0;
    virtual void Texture_Unlock(HTEXTURE tex) = 0;

protected:
    ~HGE() = default;
};

// Returns the shared interface, creating it on first request; each call takes a reference.
HGE* hgeCreate(int ver);

// For tests: while `instance` is set, hgeCreate hands it out (without counting
// references) instead of the real platform; nullptr restores the real one.
void hgeOverrideForTesting(HGE* instance);
