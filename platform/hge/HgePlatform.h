// The platform interface on SDL2 and OpenGL: the window, the main loop with its
// frame-time rules, input, the ini and log files, timer, random numbers,
// drawing and textures. Obtained through hgeCreate; one instance per process.
#pragma once

#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/TextureStore.h"
#include "platform/hge/Clock.h"
#include "platform/hge/EventSource.h"
#include "platform/hge/FramePacer.h"
#include "platform/hge/IniFile.h"
#include "platform/hge/InputState.h"
#include "platform/hge/LogFile.h"
#include "platform/hge/ScreenFit.h"
#include "platform/hge/WindowSystem.h"
#include "platform/hge/hge.h"

#include <memory>
#include <string>
#include <thread>

namespace platform::hge
{

class HgePlatform final : public HGE
{
public:
    HgePlatform();
    ~HgePlatform();

    // Reference counting behind hgeCreate/Release.
    void AddRef() { ++refCount_; }

    // For tests: the clock and the event source the loop uses (nullptr: the system's).
    void SetClock(Clock* clock);
    // The caller keeps ownership of a source passed in here, so it must outlive its use by the
    // loop.
    void SetEventSource(EventSource* events);
    // Draw calls of the current frame so far.
    int DrawCalls() const { return renderer_.DrawCalls(); }
    // For tests: the window's pixels as the window system shows them, and a new
    // window size, set through SDL (as a player dragging the frame) or behind
    // SDL's back (as a window manager does).
    bool ReadWindowForTesting(int x, int y, int w, int h, DWORD* out) const
    {
        return WindowSystem::ReadPixelsForTesting(window_, x, y, w, h, out);
    }
    bool ResizeWindowForTesting(int w, int h, bool behindSdl)
    {
        return WindowSystem::ResizeForTesting(window_, w, h, behindSdl);
    }
    int LoopDepth() const { return loopDepth_; }
    // Reads -1.0 until a first switch-back time has been stored.
    float SwitchBackTime() const { return switchBackTime_; }
    bool SwitchedByWinTab() const { return switchedByWinTab_; }

    void Release() override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    const char* System_GetErrorMessage() override;
    // The attribute counts the hidden this pointer as argument 1, so format is 2 and the first
    // variable argument is 3. Adding a parameter before format means raising both numbers, or the
    // compiler checks the wrong arguments.
    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool System_Launch(const char* url) override;
    void System_Snapshot(const char* filename = nullptr) override;
    bool System_IsActive() override { return active_; }
    bool System_ToggleWindowed() override;
    void System_SetCursor(HCURSOR cursor) override;

    // The enum type of the first argument picks the overload, and with it the type of the value. A
    // new kind of value therefore needs its own enum and a matching pair of System_SetState and
    // System_GetState.
    void System_SetState(hgeBoolState state, bool value) override;
    void System_SetState(hgeFuncState state, hgeCallback value) override;
    void System_SetState(hgeHwndState state, HWND value) override;
    void System_SetState(hgeIntState state, int value) override;
    void System_SetState(hgeStringState state, const char* value) override;
    void System_SetState(hgeWideStringState state, const wchar_t* value) override;
    bool System_GetState(hgeBoolState state) override;
    hgeCallback System_GetState(hgeFuncState state) override;
    HWND System_GetState(hgeHwndState state) override;
    int System_GetState(hgeIntState state) override;
    const char* System_GetState(hgeStringState state) override;
    const wchar_t* System_GetState(hgeWideStringState state) override;

    void* Resource_Load(const char* filename, DWORD* size = nullptr) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password = nullptr) override;
    void Resource_RemovePack(const char* filename) override;
    void Resource_RemoveAllPacks() override;
    char* Resource_MakePath(const char* filename = nullptr) override;

    void Ini_SetInt(const char* section, const char* name, int value) override;
    int Ini_GetInt(const char* section, const char* name, int def_val) override;
    void Ini_SetFloat(const char* section, const char* name, float value) override;
    float Ini_GetFloat(const char* section, const char* name, float def_val) override;
    void Ini_SetString(const char* section, const char* name, const char* value) override;
    const char* Ini_GetString(const char* section, const char* name, const char* def_val) override;

    void Random_Seed(int seed = 0) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;

    // No clock is read here: two calls with no update between them give the same value, which
    // keeps the game's sums within a frame consistent.
    float Timer_GetTime() override { return time_; }
    float Timer_GetDelta() override { return delta_; }
    int Timer_GetFPS() override { return fps_; }

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override { return input_.WheelDelta(); }
    bool Input_IsMouseOver() override { return mouseOver_; }
    // This asks for Pressed, not Held. Code that needs to know whether a key is being kept down
    // must use Input_GetKeyState.
    bool Input_KeyDown(int key) override { return input_.Pressed(key); }
    bool Input_KeyUp(int key) override { return input_.Released(key); }
    bool Input_GetKeyState(int key) override { return input_.Held(key); }
    // Needs nothing from input_, as the name depends on the key code alone.
    const char* Input_GetKeyName(int key) override { return InputState::KeyName(key); }
    int Input_GetKey() override { return input_.LastKey(); }
    int Input_GetChar() override { return input_.TakeChar(); }
    bool Input_GetEvent(hgeInputEvent* event) override;

    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(DWORD color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, DWORD color = 0xFFFFFFFF,
                        float z = 0.5f) override;
    void Gfx_RenderTriple(const hgeTriple* triple) override;
    void Gfx_RenderQuad(const hgeQuad* quad) override;
    void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;
    // Both scales default to 0, not 1, so a caller who gives only x and y passes zero scales along
    // with them.
    void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                          float hscale = 0, float vscale = 0) override;
    bool Gfx_ReadPixels(int x, int y, int w, int h, DWORD* out) override;

    HTEXTURE Texture_Create(int width, int height) override;
    HTEXTURE Texture_Load(const char* filename, DWORD size = 0, bool bMipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) override;
    // bReadOnly defaults to true, so a caller that means to change pixels must pass false
    // explicitly. Each lock is to be paired with Texture_Unlock.
    DWORD* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                        int height = 0) override;
    void Texture_Unlock(HTEXTURE tex) override;

private:
    void PostError(const std::string& text);
    bool PumpEvents(); // false once the window is closed
    // The close-request check of a loop that waits: a close of the window among the pending events.
    static bool TakeWindowCloseRequest();
    void HandleEvent(const SystemEvent& event);
    void HandleCloseRequest();
    void FocusChange(bool active);
    void ApplyWindowed();
    void ApplyCursor();
    void UpdateFit();
    void UpdateMouseOver();
    void UpdatePowerStatus();
    void LogSystemInfo();
    bool StartVideo();
    bool OnGlThread() const;
    void DestroyWindow();

    int refCount_ = 0;

    // States.
    bool windowed_ = false;
    bool zbuffer_ = false;
    bool textureFilter_ = true;
    bool useSound_ = true;
    bool dontSuspend_ = false;
    bool hideMouse_ = true;
    bool showSplash_ = true;
    bool textureClamp_ = false;
    bool framePacing_ = false;
    // These start null, meaning no callback is set, so a null test has to come before a call
    // through one.
    hgeCallback frameFunc_ = nullptr, renderFunc_ = nullptr, focusLostFunc_ = nullptr,
                focusGainFunc_ = nullptr, gfxRestoreFunc_ = nullptr, exitFunc_ = nullptr,
                windowedChanging_ = nullptr, windowedChanged_ = nullptr;
    HWND hwndParent_ = nullptr;
    int screenWidth_ = 800, screenHeight_ = 600, screenBpp_ = 32;
    // Not always a usable rate: HGEFPS_UNLIMITED is 0, so test for it before dividing by this
    // value.
    int fpsSetting_ = HGEFPS_UNLIMITED;
    int icon_ = 0;
    // In HGE a negative value is a status code and not a charge, so it must not be shown as a
    // percentage.
    int powerStatus_ = HGEPWR_UNSUPPORTED;
    std::string iniName_, logName_;
    // Wide text, while SDL takes window titles as UTF-8, so it has to be converted on the way.
    std::wstring title_ = L"HGE";

    // The window and the drawing.
    void* window_ = nullptr;           // SDL_Window
    bool fullScreenBehindSdl_ = false; // shown full screen through the window system, SDL not told
    void* glContext_ = nullptr;        // SDL_GLContext
    bool videoStarted_ = false;
    bool initiated_ = false;
    bool inScene_ = false;
    // A default id stands for no thread, so it matches no running thread until one is stored.
    std::thread::id glThread_;
    // Members are destroyed in reverse order of declaration, so renderer_ goes before textures_.
    // Keep this order if the renderer refers to the store.
    gfx::TextureStore textures_;
    gfx::GlRenderer renderer_;
    ScreenFit fit_;

    // The loop.
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<EventSource> ownEvents_;
    // Does not own its target. Replacing ownClock_ while this still points to it would leave a
    // dangling pointer; the same holds for events_ and ownEvents_.
    Clock* clock_ = nullptr;
    EventSource* events_ = nullptr;
    bool active_ = false;
    bool windowClosed_ = false;
    // A close request the exit function kept for the game to handle: the
    // frame function runs once even while the loop is suspended, so the game
    // can end (or ignore) it.
    bool closePending_ = false;
    int loopDepth_ = 0;
    double t0_ = 0, t0fps_ = 0;
    int frameCounter_ = 0;
    int fps_ = 0;
    // Floats, unlike t0_: from 16384 seconds on, about four and a half hours, neighbouring values
    // lie 1/512 s apart, roughly 2 ms. Subtracting two readings of time_ is then too coarse to
    // measure a frame.
    float time_ = 0, delta_ = 0;
    int fixedDelta_ = 0;
    int extraFrameDelay_ = 0;
    FramePacer pacer_;
    bool switchedByWinTab_ = false;
    float switchBackTime_ = -1.0f;

    // Input.
    InputState input_;
    bool winKeyHeld_[2] = {false, false};
    bool windowHasMouse_ = true;
    bool mouseOver_ = false;
    bool cursorIsArrow_ = true; // the standard arrow until System_SetCursor
    // Null alone cannot tell a cursor never set from one set to null; cursorIsArrow_ makes that
    // difference.
    HCURSOR cursor_ = nullptr;

    IniFile ini_;
    LogFile log_;
    // Unsigned, so arithmetic on it wraps around, where overflow of a signed int would be
    // undefined.
    unsigned randomSeed_ = 0;

    // As a member it outlives the call that fills it, but a pointer into its text is good only
    // until the next change.
    std::string iniValue_;
};

} // namespace platform::hge
