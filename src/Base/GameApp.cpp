/*
 * Runs the game around the engine's application class. The constructor runs Constants.lua, whose
 * edition flag picks the save folder and title; Init then loads texts and profiles, binds the
 * script class and hands over to the script function StartApplication. Each Update shows a waiting
 * save failure, fires a delayed cursor, ticks the global timer and restarts cursor animations
 * before the base class does its own work. The flag scriptingReady decides whether events go to
 * scripts, and quit decides whether a save failure is shown at once or at the next update.
 */
#include "src/Base/GameApp.h"

#include "Corvane/Core/Constants.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Resources/Localization.h"
#include "Corvane/Runtime/Console.h"
#include "Corvane/Saving/SaveDataFolder.h"
#include "Corvane/Saving/SaveFailureNotice.h"
#include "Corvane/Screens/MouseHolder.h"
#include "platform/helpers/hgeAnimation.h"
#include "platform/hge/Cursor.h"
#include "platform/hge/hge.h"
#include "platform/os/Path.h"
#include "src/Base/Factory.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Base/GameScriptRows.h"

#include <luabind/luabind.hpp>

#include <cstdio>

namespace
{

const wchar_t* const BUILD_ID = L"1.0.0";
const float CURSOR_RESTART_SECONDS = 9.0f;
const char* const PROFILES_FILE = "data\\users.xml"; // in the save folder

const char* const ANIMATED_CURSORS[] = {
    "CursorDefault",    "CursorDoorUp",       "CursorDoorDown",    "CursorDoorLeft",      "CursorDoorRight",
    "CursorDoorLeftUp", "CursorDoorLeftDown", "CursorDoorRightUp", "CursorDoorRightDown",
};

// Makes the "file:line function" text that names an entry added to a timer.
std::string Label(const char* file, int line, const char* function)
{
    return std::string(file) + ":" + std::to_string(line) + " " + function;
}

// Null when there is no engine or the engine is not a GameApp.
GameApp* GetGameApp()
{
    return dynamic_cast<GameApp*>(OrvexFramework::GetEngine());
}

// This wrapper and the next give the two SetCustomCursor overloads separate function names, so
// that binding them needs no casts.
void SetCustomCursorNow(GameApp& app, const std::string& name)
{
    app.SetCustomCursor(name);
}

void SetCustomCursorLater(GameApp& app, const std::string& name, float delay)
{
    app.SetCustomCursor(name, delay);
}

void SetCursorModeNumber(GameApp& app, int mode)
{
    app.SetCursorMode(static_cast<Corvane::ECursorDisplayMode>(mode));
}

int GetCursorModeNumber(const GameApp& app)
{
    return static_cast<int>(app.GetCursorMode());
}

bool ScriptExit(GameApp& app)
{
    return app.Exit();
}

// Whether a row could be added to the file (made when missing; nothing is
// written to it).
bool CanAppendTo(const std::string& file)
{
    // Append mode keeps the rows already there; a write mode would empty the log just to test it.
    std::FILE* f = std::fopen(platform::os::ResolvePath(file).c_str(), "ab");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// The fallback word serves when the text table did not load or lacks the key, since Init goes on
// without the table.
std::string WarningTitle()
{
    Corvane::CLocalization& texts = Corvane::CLocalization::GetInstance();
    return texts.HasString(Corvane::WARNING_KEY) ? texts.GetString(Corvane::WARNING_KEY)
                                                 : std::string("Warning");
}

} // namespace

// The cases are tried from worst to mildest: the save folder cannot be written, its data/ folder
// cannot be written, the game had to fall back on its own folder. Only the last still saves. With
// none of them the method returns without a message.
void GameApp::ReportSaveFolder()
{
    // The folders the game writes to: the save folder (logs, settings,
    // console history) and its data/ sub-folder (profiles and games), which
    // the first save makes when it is missing.
    const std::string saves = platform::os::AbsoluteFolder(dataFolder);
    // An empty list means that there was not even a place to try, so the text gives that reason
    // instead of naming folders.
    const std::string tried =
        saveFolderChoice.tried.empty()
            ? std::string("no save folder could be made (there is no home folder)")
            : "no save folder could be made in " + Corvane::TriedFoldersText(saveFolderChoice.tried);
    bool nothingWillBeSaved = true;
    const std::string nothingSaved =
        "nothing will be saved (profiles, progress and settings stay as they were).";
    std::string text;
    if (!Corvane::IsFolderWritable(dataFolder))
        text = saveFolderChoice.fallback
                   ? "The game folder " + saves + " cannot be written and " + tried + ": " + nothingSaved
                   : "The save folder " + saves + " cannot be written: " + nothingSaved;
    else if (platform::os::DirectoryExists(dataFolder + "data") &&
             !Corvane::IsFolderWritable(dataFolder + "data/"))
        text = "The save folder " + saves + "data/ cannot be written: " + nothingSaved;
    else if (saveFolderChoice.fallback)
    {
        text = "The game saves in its own folder " + saves + ": " + tried +
               ". Profiles, progress, settings and logs are kept there.";
        nothingWillBeSaved = false;
    }
    else
        return;
    // The saves to come fail without a message of their own: this one says it.
    if (nothingWillBeSaved)
        Corvane::CSaveFailureNotice::GetInstance().MarkTold();
    // The text holds folder names, which may contain characters that mean something in HTML.
    Corvane::CHtmlLog::GetInstance().Warning(Corvane::CHtmlLog::Escape(text));
    if (hge)
        hge->System_Log("%s", text.c_str());
    // Both logs live in that folder; where neither can be written, stderr is
    // the one place left.
    if (!CanAppendTo(Corvane::CHtmlLog::GetInstance().GetPath()) && !CanAppendTo(dataFolder + logFile))
        std::fprintf(stderr, "%s\n", text.c_str());
    // Calls the base class version by name, which bypasses the override that hands messages to
    // scripts.
    CApplication::DisplayMessage(WarningTitle(), text);
}

// Holds one text: a second failure before the next update replaces the first.
void GameApp::TellSaveFailure(const std::string& text)
{
    pendingSaveFailure = text;
    // A game that is ending draws no more frames.
    if (quit)
        ShowSaveFailure();
}

void GameApp::ShowSaveFailure()
{
    if (pendingSaveFailure.empty())
        return;
    // Taken out before it is shown, so that the next update does not show it again. The clear is
    // needed because a moved-from string may still hold text.
    const std::string text = std::move(pendingSaveFailure);
    pendingSaveFailure.clear();
    if (hge)
        hge->System_Log("%s", text.c_str());
    if (quit)
        CApplication::DisplayMessage(WarningTitle(), text);
    else
        DisplayMessage(WarningTitle(), text);
}

// The order matters: Constants.lua must have run before the edition is read, and the edition must
// be known before the save folder and the title are chosen.
GameApp::GameApp()
{
    screenWidth = 1024.0f;
    screenHeight = 768.0f;

    AddGameScriptRows();
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // The script manager is shared and PerformExit sets this flag, so a new application starts by
    // taking it back.
    scripts.SetEnding(false);
    // The scripts run before the console is made (Constants.lua, the top
    // level of GameInit.lua) show their errors on it once it is.
    scripts.KeepEarlyErrors(true);
    lua_State* L = scripts.GetLuaState();
    scripts.SetGlobal("SCR_W", 1024);
    scripts.SetGlobal("SCR_H", 768);
    scripts.RunFile("data/Scripts/Constants.lua");

    luabind::object edition = luabind::globals(L)["IS_COLLECTORS_EDITION"];
    const int type = luabind::type(edition);
    // Follows Lua's own idea of truth: only nil and false mean the standard edition, so a value of
    // 0 selects the collector's edition.
    collectorsEdition = type != LUA_TNIL && !(type == LUA_TBOOLEAN && !luabind::object_cast<bool>(edition));

    saveFolderChoice = Corvane::ChooseSaveDataFolder(
        collectorsEdition ? "Quorvel Game Studios\\Larkspire\\CE" : "Quorvel Game Studios\\Larkspire\\SE",
        ".");
    dataFolder = saveFolderChoice.folder;
    title = collectorsEdition ? L"Velmora Collector's Edition" : L"Velmora";
    version = std::wstring(L"build ") + BUILD_ID;
    iconId = 101;
    resourceScript = "data\\Resource\\main.res";
    SetFactory(new Corvane::CFactory);
}

// The teller goes first because it holds a pointer to this object. The platform cursor is
// deselected before the handles are freed, as a handle must not be freed while in use.
GameApp::~GameApp()
{
    Corvane::CSaveFailureNotice::GetInstance().SetTeller(nullptr);
    Corvane::CScriptManager::GetInstance().KeepEarlyErrors(false);
    // Asking Exists first matters: Instance would make a manager here and run GameInit.lua during
    // the shut-down.
    if (CGameManager::Exists())
        CGameManager::Instance().ReleaseScreens();
    if (hge)
        hge->System_SetCursor(nullptr);
    currentCursor.reset();
    cursors.clear();
    delayedCursorName.clear();
    for (HCURSOR cursor : ownedPlatformCursors)
        platform::hge::FreeCursor(cursor);
}

bool GameApp::Init()
{
    // A table that does not load is only logged; the start goes on.
    if (!Corvane::CLocalization::GetInstance().Load("data\\text\\CzechUnicode.txt"))
        Corvane::CHtmlLog::GetInstance().Warning(
            "The text table data\\text\\CzechUnicode.txt was not loaded");
    // A first start goes full screen when the profiles are loaded: the window
    // is made so from the start rather than switched once it is up.
    fullScreenAtStart = !CGameManager::HasProfilesFile(dataFolder, PROFILES_FILE);
    if (!CApplication::Init())
        return false;
    // Set before the profiles load, because selecting a profile applies its own cursor preference
    // over this one.
    SetCursorMode(Corvane::CURSOR_SPRITE);
    // In place before the profiles load, so that a failure to write a rebuilt list can already be
    // told. It is then shown by the first Update.
    Corvane::CSaveFailureNotice::GetInstance().SetTeller([this](const std::string& text)
                                                         { TellSaveFailure(text); });
    ReportSaveFolder();

    // The data folder is set before the profiles file, since SetProfilesFile joins the two at the
    // moment it is called.
    CGameManager& gm = CGameManager::Instance();
    gm.SetDataFolder(dataFolder);
    gm.SetDebugTasksCode(
        hge->Ini_GetString("System", "DebugTasksCode", CGameManager::DEFAULT_DEBUG_TASKS_CODE));
    gm.SetProfilesFile(PROFILES_FILE);
    (void)gm.LoadPlayers(); // the load logs what it found; scripts read last_players_load_result_
    // Raised only after the profiles are loaded: until then focus, display-mode and message events
    // do not call script functions.
    scriptingReady = true;

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // luabind can pass an object to Lua only once its class is bound, so this comes before APP is
    // set.
    RegisterGameAppScript();
    scripts.SetGlobal("APP", this);
    // Made here, with the errors of the scripts run so far on it: those and
    // an error of RegisterConsoleCommands, which it runs, have shown it
    // already and stay on screen.
    if (Corvane::CConsole* console = Corvane::CConsole::GetInstance(); console && !console->IsVisible())
        console->Hide();
    scripts.SetGlobal("MouseHolder", Corvane::CMouseHolder::GetInstance());
    hge->System_SetState(HGE_DONTSUSPEND, true);
    hge->System_SetState(HGE_TEXTURECLAMP, false);
    drawCursorSprite = false;
    SetCustomCursor("CursorDefault");
    // Last, so that the script finds APP, MouseHolder, the profiles and the default cursor in
    // place.
    scripts.CallFunction("StartApplication");
    return true;
}

bool GameApp::IsAnimatedCursor(const std::string& name)
{
    for (const char* animated : ANIMATED_CURSORS)
        if (name == animated)
            return true;
    return false;
}

bool GameApp::Update(float dt)
{
    ShowSaveFailure();
    if (!delayedCursorName.empty())
    {
        // A delay of 0.5 with steps of 0.2 leaves 0.3, then 0.1, then -0.1, so the cursor changes
        // on the third update.
        delayedCursorCountdown -= dt;
        if (delayedCursorCountdown <= 0.0f)
        {
            delayedCursorCountdown = 0.0f;
            const std::string name = delayedCursorName;
            delayedCursorName.clear();
            SetCustomCursor(name);
        }
    }

    // While this timer is paused, the delayed calls on it wait.
    Corvane::Timer& timer = CGameManager::Instance().GetGlobalTimer();
    if (!timer.IsPaused())
        timer.Update(dt);

    if (currentCursor && IsAnimatedCursor(currentCursor->name))
    {
        cursorAnimationTimer += dt;
        hgeAnimation* animation = currentCursor->animation;
        // Both conditions are needed: an animation longer than the interval plays to its end
        // before it starts over.
        if (cursorAnimationTimer >= CURSOR_RESTART_SECONDS && animation && !animation->IsPlaying())
        {
            animation->SetFrame(0);
            animation->Play();
            cursorAnimationTimer = 0.0f;
        }
    }
    return CApplication::Update(dt);
}

// Each cursor is made on first use and kept by name; choosing the current one again changes
// nothing, so its animation is not disturbed.
void GameApp::SetCustomCursor(const std::string& name)
{
    if (currentCursor && currentCursor->name == name)
        return;

    std::shared_ptr<Corvane::CCursor> cursor;
    auto found = cursors.find(name);
    if (found != cursors.end())
    {
        cursor = found->second;
        // One still playing is started again. One that has ended is left to Update, which restarts
        // it because the timer is set to the full interval below.
        if (cursor->animation && cursor->animation->IsPlaying())
            cursor->animation->Play();
    }
    else
    {
        cursor = std::make_shared<Corvane::CCursor>();
        cursor->name = name;
        cursor->animation = Corvane::GetResourceScriptAnimation(name, "SetCustomCursor");
        if (cursor->animation)
            cursor->animation->Play();
        // Kept even when no animation was found, so the resource script is not asked again for
        // that name.
        cursors[name] = cursor;

        if (name == "CursorActive")
        {
            // The handle is also listed as owned, because the destructor frees handles from that
            // list and not from the cursors.
            cursor->platformCursor = platform::hge::CreateStandardCursor(platform::hge::StandardCursor::Hand);
            if (cursor->platformCursor)
                ownedPlatformCursors.push_back(cursor->platformCursor);
        }
        else if (name == "CursorDefault")
        {
            cursor->drawSpriteBesideArrow = false;
        }
        // The glass and door cursors have no platform pictures in this build
        // and show the standard arrow, like any other name.
    }

    // Sets how much of the nine seconds counts as passed. An ended animation gets all nine and
    // restarts at the next update; one of 18 frames at speed 12 gets 1.5, so its first restart can
    // come 7.5 seconds later.
    if (IsAnimatedCursor(name) && cursor->animation)
    {
        hgeAnimation* animation = cursor->animation;
        if (!animation->IsPlaying())
            cursorAnimationTimer = CURSOR_RESTART_SECONDS;
        else
            cursorAnimationTimer = static_cast<float>(animation->GetFrames()) / animation->GetSpeed();
    }
    SetCurrentCursor(cursor);
}

void GameApp::SetCustomCursor(const std::string& name, float delay)
{
    // Only noted here; Update makes the change, so even a delay of 0 waits for the next update.
    delayedCursorName = name;
    delayedCursorCountdown = delay;
}

bool GameApp::FocusLost()
{
    CApplication::FocusLost();
    if (scriptingReady)
    {
        Corvane::CScriptManager::GetInstance().CallFunction("AppFocusLost");
        // The frames must go on without focus for another second, because the global timer that
        // ends this is ticked by Update. If suspended at once, the entry below could not fire.
        hge->System_SetState(HGE_DONTSUSPEND, true);
        // The lambda captures the platform pointer alone, so it does not depend on this object.
        HGE* platform = hge;
        CGameManager::Instance().GetGlobalTimer().Add(
            [platform] { platform->System_SetState(HGE_DONTSUSPEND, false); }, 1.0f,
            Label(__FILE__, __LINE__, __PRETTY_FUNCTION__), false, 0.0f, -1.0f, false);
    }
    return false;
}

bool GameApp::FocusGain()
{
    CApplication::FocusGain();
    if (scriptingReady)
        Corvane::CScriptManager::GetInstance().CallFunction("AppFocusGain");
    return false;
}

bool GameApp::Exit()
{
    PerformExit();
    return false;
}

// The quit flag is set before the profiles are saved, so a failure told during that save is shown
// at once instead of waiting for an update that will not come.
void GameApp::PerformExit()
{
    quit = true;
    // The last frame and the shut-down still call scripts: none may hold the exit up.
    Corvane::CScriptManager::GetInstance().SetEnding(true);
    if (hge)
        hge->Ini_SetInt("SYSTEM", "Windowed", hge->System_GetState(HGE_WINDOWED) ? 1 : 0);
    if (!CGameManager::Instance().SavePlayers())
        Corvane::CHtmlLog::GetInstance().Error("The profiles could not all be saved");
    ShowSaveFailure(); // one told during the game but not shown yet
}

void GameApp::FullScreenChange()
{
    if (scriptingReady)
        Corvane::CScriptManager::GetInstance().CallFunction("FullScreenChange");
    // Records the mode the window really has, so the profile follows changes made outside the
    // settings too.
    if (Corvane::SPlayer* player = CGameManager::Instance().GetCurrPlayer())
        player->preferences.fullscreen = IsFullScreen();
}

void GameApp::DisplayMessage(const std::string& title, const std::string& text)
{
    if (scriptingReady)
        Corvane::CScriptManager::GetInstance().CallFunction("DisplayMessage", title, text);
    else
        CApplication::DisplayMessage(title, text);
}

// Takes its own reference to the platform and releases it, so it does not need the hge member.
// Without a platform the time is 0.
float GameApp::GetCurrentTime() const
{
    HGE* platform = hgeCreate(HGE_VERSION);
    const float time = platform ? platform->Timer_GetTime() : 0.0f;
    if (platform)
        platform->Release();
    return time;
}

bool RegisterGameAppScript()
{
    // One Lua state for the whole run: the class is bound once.
    static bool registered = false;
    // Later calls bind nothing and still report success.
    if (registered)
        return true;
    registered = true;
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    module(L)[class_<GameApp>("GameApp")
                  .def("SetCustomCursor", &SetCustomCursorNow)
                  .def("SetCustomCursor", &SetCustomCursorLater)
                  .def("SetCursorMode", &SetCursorModeNumber)
                  .def("GetCursorMode", &GetCursorModeNumber)
                  .def("GetCurrentTime", &GameApp::GetCurrentTime)
                  .def("Exit", &ScriptExit)
                  .def("PerformExit", &GameApp::PerformExit)
                  .def("IsFullScreen", &GameApp::IsFullScreen)
                  .def("OpenUrlFromFile", &GameApp::OpenUrlFromFile)
                  .def("Minimize", &GameApp::Minimize)
                  .def("SetTrackMouseNotOverWindow", &GameApp::SetTrackMouseNotOverWindow),
              def("GetGameApp", &GetGameApp)];
    return true;
}
