// A platform that draws nothing and records what it is asked: quads, lines,
// clipping, log lines. Time, keys, the mouse and the ini file are set by the test.
// Install it with hgeOverrideForTesting(&fake) when code under test calls hgeCreate.
#pragma once

#include "platform/hge/hge.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testing_support
{

// Fields are public, so a test sets input and reads results directly. The recording vectors only
// grow; clear them between two phases that are compared separately. Apart from the texture calls
// nothing here takes a lock, so the other methods must not be used from several threads at once.
class FakeHge : public HGE
{
public:
    struct Clip
    {
        int x, y, w, h;
    };
    struct Line
    {
        float x1, y1, x2, y2;
        DWORD color;
        float z;
    };
    struct FakeTexture
    {
        int width, height;               // picture size
        int createdWidth, createdHeight; // power-of-two size
        std::vector<DWORD> pixels;
    };

    // What the code under test did.
    std::vector<hgeQuad> quads;
    std::vector<hgeTriple> triples;
    std::vector<Clip> clips;
    std::vector<Line> lines;
    std::vector<std::string> logLines;
    long long randomDraws = 0; // Random_Float calls: a measure of the work done
    int beginScenes = 0;
    int endScenes = 0;
    int toggles = 0;
    HCURSOR cursor = nullptr;

    // What the test sets.
    float time = 0.0f;
    float delta = 0.0f;
    int fpsValue = 60;
    float mouseX = 0.0f, mouseY = 0.0f;
    bool mouseOver = true;
    bool active = true;
    bool initiateResult = true;
    // The window: whether it was made windowed, and how often the mode was changed once it was.
    bool initiated = false;
    bool windowedAtInitiate = false;
    int windowedSwitches = 0;
    // Three independent sets: a key in keysPressed is not reported as held unless it is in
    // keysHeld too. Nothing here empties them between frames; that is up to the test.
    std::set<int> keysHeld, keysPressed, keysReleased;
    int charValue = 0;
    std::vector<hgeInputEvent> events;
    std::map<std::string, std::string> ini; // "SECTION/Key" -> value

    // States.
    std::map<int, bool> bools{{HGE_WINDOWED, false}, {HGE_HIDEMOUSE, true}, {HGE_USESOUND, true}};
    std::map<int, hgeCallback> funcs;
    std::map<int, int> ints{{HGE_SCREENWIDTH, 800}, {HGE_SCREENHEIGHT, 600}, {HGE_FPS, 0}};
    std::map<int, std::string> strings;
    std::wstring title = L"HGE";
    HWND hwnd = nullptr;

    std::map<HTEXTURE, FakeTexture> textures;
    // Starts at 1 because Texture_Load returns 0 for failure.
    HTEXTURE nextTexture = 1;

    void Release() override {}

    // Records the window mode at this moment. From here on System_SetState counts mode changes,
    // even if the result is set to false.
    bool System_Initiate() override
    {
        initiated = true;
        windowedAtInitiate = bools[HGE_WINDOWED];
        return initiateResult;
    }
    void System_Shutdown() override {}
    // Calls the frame function until it returns true, rendering after each false. Results of
    // false, false, true therefore render twice, and the last frame is not drawn. The render
    // function is looked up anew each round, so a frame may replace it; time does not advance by
    // itself.
    bool System_Start() override
    {
        auto frame = funcs[HGE_FRAMEFUNC];
        if (!frame)
            return false;
        while (!frame())
        {
            if (auto render = funcs[HGE_RENDERFUNC])
                render();
        }
        return true;
    }
    const char* System_GetErrorMessage() override { return ""; }
    void System_Log(const char* format, ...) override
    {
        // Longer messages are cut to 2047 characters plus the terminator.
        char buffer[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        logLines.emplace_back(buffer);
    }
    bool System_Launch(const char*) override { return false; }
    void System_Snapshot(const char*) override {}
    bool System_IsActive() override { return active; }
    // The changing callback can veto the switch by returning false, which leaves mode and counter
    // as they were. The changed callback runs after the flip and so reads the new mode. The flip
    // bypasses System_SetState and does not raise windowedSwitches.
    bool System_ToggleWindowed() override
    {
        if (auto changing = funcs[HGE_WINDOWEDCHANGINGFUNC]; changing && !changing())
            return false;
        bools[HGE_WINDOWED] = !bools[HGE_WINDOWED];
        ++toggles;
        if (auto changed = funcs[HGE_WINDOWEDCHANGEDFUNC])
            changed();
        return true;
    }
    void System_SetCursor(HCURSOR c) override { cursor = c; }

    void System_SetState(hgeBoolState s, bool v) override
    {
        // Must compare before the value is stored. Setting the same mode again, or any mode before
        // System_Initiate, does not count as a switch.
        if (s == HGE_WINDOWED && initiated && v != bools[s])
            ++windowedSwitches;
        bools[s] = v;
    }
    void System_SetState(hgeFuncState s, hgeCallback v) override { funcs[s] = v; }
    void System_SetState(hgeHwndState, HWND v) override { hwnd = v; }
    void System_SetState(hgeIntState s, int v) override { ints[s] = v; }
    // Null is stored as empty text, since a std::string must not be built from a null pointer.
    void System_SetState(hgeStringState s, const char* v) override { strings[s] = v ? v : ""; }
    void System_SetState(hgeWideStringState, const wchar_t* v) override { title = v ? v : L""; }
    bool System_GetState(hgeBoolState s) override { return bools[s]; }
    hgeCallback System_GetState(hgeFuncState s) override { return funcs[s]; }
    HWND System_GetState(hgeHwndState) override { return hwnd; }
    int System_GetState(hgeIntState s) override { return ints[s]; }
    const char* System_GetState(hgeStringState s) override { return strings[s].c_str(); }
    const wchar_t* System_GetState(hgeWideStringState) override { return title.c_str(); }

    void* Resource_Load(const char*, DWORD* size) override
    {
        if (size)
            *size = 0;
        return nullptr;
    }
    void Resource_Free(void*) override {}
    bool Resource_AttachPack(const char*, const char*) override { return false; }
    void Resource_RemovePack(const char*) override {}
    void Resource_RemoveAllPacks() override {}
    char* Resource_MakePath(const char* filename) override
    {
        // All calls share one buffer, so a result lasts only until the next call; copy it to keep
        // it.
        std::snprintf(pathBuffer, sizeof pathBuffer, "%s", filename ? filename : "");
        return pathBuffer;
    }

    void Ini_SetInt(const char* s, const char* n, int v) override { ini[Key(s, n)] = std::to_string(v); }
    int Ini_GetInt(const char* s, const char* n, int d) override
    {
        auto it = ini.find(Key(s, n));
        return it == ini.end() ? d : std::atoi(it->second.c_str());
    }
    // Stored as text with six decimals, so finer digits are lost: 0.1234567 reads back as
    // 0.123457.
    void Ini_SetFloat(const char* s, const char* n, float v) override { ini[Key(s, n)] = std::to_string(v); }
    float Ini_GetFloat(const char* s, const char* n, float d) override
    {
        auto it = ini.find(Key(s, n));
        return it == ini.end() ? d : float(std::atof(it->second.c_str()));
    }
    void Ini_SetString(const char* s, const char* n, const char* v) override { ini[Key(s, n)] = v ? v : ""; }
    // Returns the caller's own default pointer when the key is missing, otherwise a pointer into
    // the map that holds until the entry is changed.
    const char* Ini_GetString(const char* s, const char* n, const char* d) override
    {
        auto it = ini.find(Key(s, n));
        return it == ini.end() ? d : it->second.c_str();
    }

    void Random_Seed(int seed) override { randomState = unsigned(seed); }
    // Both ends are included, and the state advances even when the range is empty. Seed 0 gives
    // the state 2531011, whose upper bits are 38, so a range of 0 to 9 yields 38 % 10 = 8. The
    // same seed repeats the same sequence.
    int Random_Int(int min, int max) override
    {
        randomState = randomState * 214013u + 2531011u;
        return max <= min ? min : min + int((randomState >> 16) % unsigned(max - min + 1));
    }
    // Shares its state with Random_Int, so an extra draw of either kind shifts all later values.
    // Dividing by 32767 makes both ends reachable: after seed 0, the range 0 to 1 yields 38 /
    // 32767, about 0.00116.
    float Random_Float(float min, float max) override
    {
        randomState = randomState * 214013u + 2531011u;
        ++randomDraws;
        return min + (max - min) * float((randomState >> 16) & 0x7FFF) / 32767.0f;
    }

    float Timer_GetTime() override { return time; }
    float Timer_GetDelta() override { return delta; }
    int Timer_GetFPS() override { return fpsValue; }

    void Input_GetMousePos(float* x, float* y) override
    {
        *x = mouseX;
        *y = mouseY;
    }
    void Input_SetMousePos(float x, float y) override
    {
        mouseX = x;
        mouseY = y;
    }
    int Input_GetMouseWheel() override { return 0; }
    bool Input_IsMouseOver() override { return mouseOver; }
    bool Input_KeyDown(int key) override { return keysPressed.count(key) > 0; }
    bool Input_KeyUp(int key) override { return keysReleased.count(key) > 0; }
    bool Input_GetKeyState(int key) override { return keysHeld.count(key) > 0; }
    const char* Input_GetKeyName(int) override { return "?"; }
    // With several keys pressed the lowest code is returned, as the set is ordered.
    int Input_GetKey() override { return keysPressed.empty() ? 0 : *keysPressed.begin(); }
    int Input_GetChar() override { return charValue; }
    // Hands out the oldest event and removes it; with none left the caller's event stays
    // untouched.
    bool Input_GetEvent(hgeInputEvent* event) override
    {
        if (events.empty())
            return false;
        *event = events.front();
        events.erase(events.begin());
        return true;
    }

    bool Gfx_BeginScene(HTARGET) override
    {
        ++beginScenes;
        return true;
    }
    void Gfx_EndScene() override { ++endScenes; }
    void Gfx_Clear(DWORD) override {}
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z) override
    {
        lines.push_back({x1, y1, x2, y2, color, z});
    }
    void Gfx_RenderTriple(const hgeTriple* t) override { triples.push_back(*t); }
    void Gfx_RenderQuad(const hgeQuad* q) override { quads.push_back(*q); }
    void Gfx_SetClipping(int x, int y, int w, int h) override { clips.push_back({x, y, w, h}); }
    void Gfx_SetTransform(float, float, float, float, float, float, float) override {}
    bool Gfx_ReadPixels(int, int, int, int, DWORD*) override { return false; }

    // Fake textures: Texture_Create makes a transparent one; tests may add their own.
    // Texture_Load serves `pictures` by the exact name it is given (else
    // `anyPicture` when its width is set, else nothing) and records the names.
    // The texture calls may come from several threads.
    std::map<std::string, FakeTexture> pictures;
    FakeTexture anyPicture{0, 0, 0, 0, {}};
    std::vector<std::string> loadedNames;
    int freedTextures = 0;
    int textureLocks = 0;
    // Take it before touching the texture fields directly while other threads load. It is
    // recursive, so the holder can still call the texture methods.
    std::recursive_mutex textureMutex;

    // A picture of the given own size; created size and pixels follow from it.
    static FakeTexture MakePicture(int width, int height, DWORD fill = 0)
    {
        // A 100 by 60 picture gets a created size of 128 by 64 and thus 8192 pixels.
        FakeTexture t{width, height, PowerOfTwo(width), PowerOfTwo(height), {}};
        t.pixels.assign(size_t(t.createdWidth) * size_t(t.createdHeight), fill);
        return t;
    }
    HTEXTURE AddTexture(int width, int height, DWORD fill = 0)
    {
        std::lock_guard<std::recursive_mutex> lock(textureMutex);
        // Handles count up and are not reused, so a freed one stays unknown.
        const HTEXTURE handle = nextTexture++;
        textures[handle] = MakePicture(width, height, fill);
        return handle;
    }
    size_t LiveTextures()
    {
        std::lock_guard<std::recursive_mutex> lock(textureMutex);
        return textures.size();
    }
    HTEXTURE Texture_Create(int width, int height) override { return AddTexture(width, height); }
    HTEXTURE Texture_Load(const char* filename, DWORD, bool) override
    {
        std::lock_guard<std::recursive_mutex> lock(textureMutex);
        const std::string name = filename ? filename : "";
        // Recorded before the lookup, so failed loads are listed too.
        loadedNames.push_back(name);
        auto it = pictures.find(name);
        if (it == pictures.end() && anyPicture.width <= 0)
            return 0;
        const HTEXTURE handle = nextTexture++;
        // Each load gets its own copy; writing to its pixels leaves the source picture unchanged.
        textures[handle] = it == pictures.end() ? anyPicture : it->second;
        return handle;
    }
    void Texture_Free(HTEXTURE tex) override
    {
        std::lock_guard<std::recursive_mutex> lock(textureMutex);
        // Freeing an unknown or already freed handle is not counted.
        if (textures.erase(tex))
            ++freedTextures;
    }
    int Texture_GetWidth(HTEXTURE tex, bool original) override
    {
        std::lock_guard<std::recursive_mutex> lock(textureMutex);
        auto it = textures.find(tex);
        return it == textures.end() ? 0 : (original ? it->second.width : it->second.createdWidth);
    }
    int Texture_GetHeight(HTEXTURE tex, bool original) override
    {
        std::lock_guard<std::recursive_mutex> lock(textureMutex);
        auto it = textures.find(tex);
        return it == textures.end() ? 0 : (original ? it->second.height : it->second.createdHeight);
    }
    DWORD* Texture_Lock(HTEXTURE tex, bool, int left, int top, int, int) override
    {
        std::lock_guard<std::recursive_mutex> lock(textureMutex);
        ++textureLocks;
        auto it = textures.find(tex);
        if (it == textures.end())
            return nullptr;
        // Rows are createdWidth apart, not width: with a created width of 128, left 5 and top 2
        // start at pixel 2 * 128 + 5 = 261. The mutex is released on return, so it does not cover
        // the caller's writes, and the pointer ends with the texture.
        return it->second.pixels.data() + size_t(top) * size_t(it->second.createdWidth) + size_t(left);
    }
    void Texture_Unlock(HTEXTURE) override {}

    // The smallest power of two not below n: 100 gives 128, 64 stays 64, and zero or less gives 1.
    // n must not exceed 2^30, or the shift overflows.
    static int PowerOfTwo(int n)
    {
        int p = 1;
        while (p < n)
            p <<= 1;
        return p;
    }

private:
    // Upper-cases section and name so that lookups ignore case: "Screen" and "Width" give
    // "SCREEN/WIDTH". An entry put into ini by hand is found only if it is written that way.
    static std::string Key(const char* s, const char* n)
    {
        std::string k = std::string(s ? s : "") + "/" + (n ? n : "");
        // The cast matters because toupper is undefined for negative char values.
        for (char& c : k)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return k;
    }

    // Unsigned, so the multiplication in the random functions wraps around instead of overflowing.
    unsigned randomState = 0;
    char pathBuffer[1024] = {};
};

} // namespace testing_support
