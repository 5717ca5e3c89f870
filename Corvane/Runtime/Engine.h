// The one object that owns the platform for the whole run: the platform
// interface, the resource-script manager, the entity manager and the audio
// manager. It starts everything up (Init), supplies the frame and render
// functions the main loop calls, and tears everything down in a fixed order,
// logging each step to the platform log and to the HTML log. What entities
// and controls use of it is its engine context.
#pragma once

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/EngineGlobals.h"

#include <cstdint>
#include <string>

namespace OrvexFramework
{

class CEngine : public CEngineContext
{
public:
    CEngine();
    virtual ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Hooks for the application, called from the main loop.
    virtual bool Update(float dt);
    virtual bool Render();
    virtual bool GfxRestore();
    virtual bool FocusLost();
    virtual bool FocusGain();
    virtual bool Exit();

    // The start-up sequence; false when the platform or a resource pack failed.
    [[nodiscard]] bool Init(bool& noAudioDevice);
    // Seeds the random numbers and runs the main loop.
    void Run();

    std::string GetDataFolder() const { return dataFolder; }
    void SetCursor(const std::string& sprite) { cursorSprite = sprite; }
    const std::string& GetCursor() const { return cursorSprite; }

    // The callbacks the main loop calls; they work on the global engine.
    static bool FrameFunc();
    static bool RenderFunc();
    static bool GfxRestoreFunc();
    static bool FocusLostFunc();
    static bool FocusGainFunc();
    static bool ExitFunc();

    uint32_t iconId = 0;
    std::string iniFile = "app.ini";
    std::string logFile = "app.log";
    std::string resourceScript;
    std::string resourcePack;
    std::string resourcePackPassword;
    std::string cursorSprite = "Cursor";
    std::wstring title = L"Quorvel Application";
    std::wstring version;
    std::string dataFolder; // carries its own trailing separator
    bool quit = false;
    bool drawCursorSprite = true;
    // The window is made full screen whatever the ini file's Windowed says
    // (the game sets it for a start that goes full screen anyway).
    bool fullScreenAtStart = false;
    float fps = 300.0f;
    float screenWidth = 800.0f;
    float screenHeight = 600.0f;
    float timeScale = 1.0f;

protected:
    // One line to both logs: the platform log with its level prefix, the HTML
    // log with the bare text.
    void LogHint(const std::string& text);
    void LogWarning(const std::string& text);
    void LogError(const std::string& text);

private:
    void CreateResourceManager();
    bool PrecacheInitGroup();
    void DestroyResourceManager();
    void DrawCursorSprite();

    bool audioDeviceOpened = false;
};

// The engine under construction or running; null before the first engine is
// made and after it is destroyed.
CEngine* GetEngine();

} // namespace OrvexFramework
