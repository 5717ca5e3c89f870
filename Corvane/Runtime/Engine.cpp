#include "Corvane/Runtime/Engine.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Audio/Track.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Core/SystemInformation.h"
#include "Corvane/Graphics/hgeFont.h"
#include "Corvane/Runtime/FrameworkScriptRows.h"
#include "platform/helpers/hgeResourceManager.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/hge/hge.h"
#include "platform/os/ExecutablePath.h"
#include "platform/os/Path.h"
#include "platform/os/Utf8.h"

#include <climits>
#include <cmath>
#include <exception>

namespace OrvexFramework
{

namespace
{

Corvane::CHtmlLog& HtmlLog()
{
    return Corvane::CHtmlLog::GetInstance();
}

// Truncation toward zero; false for a value no 32-bit integer holds.
bool ToInt(float v, int& out)
{
    if (!(v > float(INT_MIN) - 1.0f && v < float(INT_MAX)))
        return false;
    out = int(v);
    return true;
}

} // namespace

CEngine* GetEngine()
{
    return dynamic_cast<CEngine*>(CEngineContext::GetCurrent());
}

CEngine::CEngine()
{
    // Before the first entry into Lua, so the script classes are there when
    // the script manager makes its state.
    Corvane::AddFrameworkScriptRows();
    hge = hgeCreate(HGE_VERSION);
    Corvane::CHtmlLog::SetDataFolderSource(
        []
        {
            CEngine* engine = OrvexFramework::GetEngine();
            return engine ? engine->GetDataFolder() : std::string();
        });
}

CEngine::~CEngine()
{
    delete entityManager;
    entityManager = nullptr;
    if (hge)
        hge->System_Log("----HINT: EntityManager is destroyed (%d).", liveEntityCount);
    HtmlLog().Info("EntityManager is destroyed: " + std::to_string(liveEntityCount));

    delete audioManager;
    audioManager = nullptr;
    if (hge)
        hge->System_Log("----HINT: AudioManager is destroyed (%d).", liveTrackCount);
    HtmlLog().Info("AudioManager is destroyed: " + std::to_string(liveTrackCount));

    if (resourceManager)
    {
        DestroyResourceManager();
        LogHint("ResourceManager is destroyed.");
    }

    // Repeated errors still counted get their rows before the run's last lines.
    HtmlLog().WriteLeftOutCounts();
    if (hge)
    {
        hge->System_Shutdown();
        LogHint("HGE is destroyed.");
        hge->Release();
        hge = nullptr;
    }
}

bool CEngine::Update(float)
{
    return false;
}
bool CEngine::Render()
{
    return false;
}
bool CEngine::GfxRestore()
{
    return false;
}
bool CEngine::FocusLost()
{
    return false;
}
bool CEngine::FocusGain()
{
    return false;
}
bool CEngine::Exit()
{
    return true;
}

void CEngine::LogHint(const std::string& text)
{
    if (hge)
        hge->System_Log("----HINT: %s", text.c_str());
    HtmlLog().Info(text);
}

void CEngine::LogWarning(const std::string& text)
{
    if (hge)
        hge->System_Log("-WARNING: %s", text.c_str());
    HtmlLog().Warning(text);
}

void CEngine::LogError(const std::string& text)
{
    if (hge)
        hge->System_Log("ERORR: %s", text.c_str());
    HtmlLog().Error(text);
}

bool CEngine::Init(bool& noAudioDevice)
{
    if (!hge)
    {
        HtmlLog().Error("Error HGE creating.");
        return false;
    }

    // 1. Sound: the game runs without it when no device opens.
    if (!audioManager)
        audioManager = new CAudioManager;
    audioDeviceOpened = audioManager->OpenDevice();
    noAudioDevice = !audioDeviceOpened;

    // 2-3. The HTML log and the program's own path. The graphics adapter is
    // known only once the platform has started; see below.
    const bool videoInRunBlock = !Corvane::GetVideoDescription().empty();
    HtmlLog().SetPath(platform::os::ResolvePath(dataFolder + Corvane::CHtmlLog::FILE_NAME));
    std::string exePath;
    int error = 0;
    if (platform::os::ExecutablePath(exePath, error))
        HtmlLog().Info("Executable file path: " + Corvane::CHtmlLog::Escape(exePath));
    else
        HtmlLog().Info("Executable file path: Error GetModuleFileName(). GetLastError() returns " +
                       std::to_string(error));

    // 4. Callbacks.
    hge->System_SetState(HGE_FRAMEFUNC, &CEngine::FrameFunc);
    hge->System_SetState(HGE_RENDERFUNC, &CEngine::RenderFunc);
    hge->System_SetState(HGE_GFXRESTOREFUNC, &CEngine::GfxRestoreFunc);
    hge->System_SetState(HGE_FOCUSLOSTFUNC, &CEngine::FocusLostFunc);
    hge->System_SetState(HGE_FOCUSGAINFUNC, &CEngine::FocusGainFunc);
    hge->System_SetState(HGE_EXITFUNC, &CEngine::ExitFunc);

    // 5. The ini file lives in the data folder; the game folder's copy is the
    // template for the first run and never overwrites settings kept there.
    const std::string iniPath = platform::os::ResolvePath(dataFolder + iniFile);
    const std::string logPath = platform::os::ResolvePath(dataFolder + logFile);
    if (!platform::os::FileExists(iniPath))
    {
        std::string iniTemplate;
        if (platform::os::ReadFile(iniFile, iniTemplate))
            (void)platform::os::WriteFileAtomic(iniPath, iniTemplate);
    }
    hge->System_SetState(HGE_INIFILE, iniPath.c_str());
    hge->System_SetState(HGE_LOGFILE, logPath.c_str());

    // 6. Production line. Texts from outside (folder names, titles) are shown
    // as plain text in the HTML rows.
    const std::string titleText = platform::os::WideToUtf8(title);
    const std::string versionText = platform::os::WideToUtf8(version);
    HtmlLog().Info("Production name: " + Corvane::CHtmlLog::Escape(titleText) + " " +
                   "( version: " + Corvane::CHtmlLog::Escape(versionText) + " )");
    hge->System_Log("Production name: %s ( version: %s )", titleText.c_str(), versionText.c_str());

    // 7-12. Window and platform states.
    hge->System_SetState(HGE_ICON, int(iconId & 0xFFFF));
    hge->System_SetState(HGE_TITLE, title.c_str());
    int width = 0;
    int height = 0;
    if (!ToInt(screenWidth, width) || !ToInt(screenHeight, height))
    {
        LogError("Screen size is out of range.");
        return false;
    }
    hge->System_SetState(HGE_SCREENWIDTH, width);
    hge->System_SetState(HGE_SCREENHEIGHT, height);
    hge->System_SetState(HGE_WINDOWED, !fullScreenAtStart && hge->Ini_GetInt("SYSTEM", "Windowed", 0) != 0);
    hge->System_SetState(HGE_HIDEMOUSE, hge->Ini_GetInt("SYSTEM", "SysCursor", 0) == 0);
    int frameRate = 0;
    if (!ToInt(fps, frameRate))
        frameRate = 0;
    hge->System_SetState(HGE_FPS, frameRate);
    hge->System_SetState(HGE_SHOWSPLASH, false);
    hge->System_SetState(HGE_USESOUND, false);

    // 13-14. The platform itself.
    if (!hge->System_Initiate())
    {
        LogError("Error HGE creating.");
        return false;
    }
    LogHint("HGE is created.");
    // The run block was written before the renderer told what it runs on.
    if (!videoInRunBlock)
    {
        const std::string video = Corvane::GetVideoDescription();
        if (!video.empty())
            HtmlLog().Info("Video: " + Corvane::CHtmlLog::Escape(video));
    }

    // 15. Sound volumes from the ini file.
    LogHint("AudioManager is created.");
    if (audioDeviceOpened)
    {
        audioManager->SetSoundVolume(hge->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f));
        audioManager->SetMusicVolume(hge->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f));
        LogHint("Audio device is created.");
    }
    else
    {
        LogWarning("Audio device is NOT created.");
    }

    // 16. Resource pack.
    if (!resourcePack.empty())
    {
        const std::string packPath = platform::os::ResolvePath(resourcePack);
        if (!hge->Resource_AttachPack(packPath.c_str(), resourcePackPassword.c_str()))
        {
            LogError("Error ResPack attaching.");
            return false;
        }
    }

    // 17. Resource script.
    if (!resourceScript.empty())
    {
        CreateResourceManager();
        hge->System_Log("----HINT: ResourceManager is created. Resource file: %s", resourceScript.c_str());
        HtmlLog().Info("ResourceManager is created. Resource file: " +
                       Corvane::CHtmlLog::Escape(resourceScript));
        if (PrecacheInitGroup())
            LogHint("Init resource group is loaded.");
        else
            LogWarning("Init resource group is NOT loaded.");
    }
    else
    {
        LogWarning("Resource file is not used.");
    }

    // 18. Entities.
    if (!entityManager)
        entityManager = new CEntityManager;
    LogHint("EntityManager is created.");
    return true;
}

void CEngine::CreateResourceManager()
{
    hgeFont::InstallResourceFactory(); // Font resources of the script are our fonts
    // What the resource manager logs (a file it cannot load, a bad line) goes to both logs.
    hgeResourceManager::SetLogListener([](const std::string& line)
                                       { HtmlLog().Warning(Corvane::CHtmlLog::Escape(line)); });
    if (!resourceManager)
        resourceManager = new hgeResourceManager(resourceScript.c_str());
}

// Every resource of group 1 is made now; each failure is logged and the rest are still made.
bool CEngine::PrecacheInitGroup()
{
    return resourceManager->Precache(1);
}

void CEngine::DestroyResourceManager()
{
    resourceManager->Purge(0);
    delete resourceManager;
    resourceManager = nullptr;
    hgeResourceManager::SetLogListener(nullptr);
}

// Drawn only when there is a resource script and it has a sprite of that name.
void CEngine::DrawCursorSprite()
{
    if (!resourceManager || cursorSprite.empty())
        return;
    if (hgeSprite* sprite = resourceManager->GetSprite(cursorSprite.c_str()))
        sprite->Render(mouseX, mouseY);
}

void CEngine::Run()
{
    if (!hge)
        return;
    hge->Random_Seed(0);
    hge->System_Start();
}

bool CEngine::FrameFunc()
{
    CEngine* engine = OrvexFramework::GetEngine();
    if (!engine || !engine->hge)
        return true;
    const auto frame = [engine]()
    {
        const float dt = engine->hge->Timer_GetDelta() * engine->timeScale;
        engine->hge->Input_GetMousePos(&engine->mouseX, &engine->mouseY);
        if (engine->entityManager)
            engine->entityManager->Update(dt);
        if (engine->audioManager)
            engine->audioManager->Update(dt);
        engine->Update(dt);
    };
    // A boundary: a script error from an unguarded call (or anything else)
    // is logged and the game goes on with the next frame.
    Corvane::CScriptManager::RunBoundary("the frame function", frame);
    return engine->quit;
}

bool CEngine::RenderFunc()
{
    CEngine* engine = OrvexFramework::GetEngine();
    if (!engine || !engine->hge)
        return false;
    HGE* hge = engine->hge;
    if (!hge->Gfx_BeginScene())
        return false;
    const auto render = [engine, hge]()
    {
        hge->Gfx_Clear(0xFF000000);
        if (engine->entityManager)
            engine->entityManager->Render();
        engine->Render();
        if (hge->System_GetState(HGE_HIDEMOUSE) && hge->Input_IsMouseOver() && engine->drawCursorSprite)
            engine->DrawCursorSprite();
    };
    Corvane::CScriptManager::RunBoundary("the render function", render);
    hge->Gfx_EndScene();
    return false;
}

bool CEngine::GfxRestoreFunc()
{
    CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GfxRestore() : false;
}

bool CEngine::FocusLostFunc()
{
    CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->FocusLost() : false;
}

bool CEngine::FocusGainFunc()
{
    CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->FocusGain() : false;
}

bool CEngine::ExitFunc()
{
    CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->Exit() : true;
}

} // namespace OrvexFramework
