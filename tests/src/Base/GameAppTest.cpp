#include "src/Base/GameApp.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Runtime/Console.h"
#include "Corvane/Saving/SaveFailureNotice.h"
#include "platform/hge/HgePlatform.h"
#include "src/Base/GameManager/GameManager.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeEvents.h"
#include "tests/support/FakeHge.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PermissionChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

class QuietGameApp : public GameApp
{
protected:
    bool QueryWorkArea(int& right, int& bottom) override
    {
        right = areaRight;
        bottom = areaBottom;
        return true;
    }
    HCURSOR StandardArrow() override { return nullptr; }
    void ShowPlatformMessage(const std::string&, const std::string& text) override
    {
        messages.push_back(text);
    }

public:
    std::vector<std::string> messages;       // what would have been shown in a message box
    int areaRight = 1920, areaBottom = 1080; // the desktop's work area
};

// Every file below `folder` with its content.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] =
            entry.is_regular_file() ? testsupport::ReadText(entry.path().string()) : "/";
    return files;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class GameAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&fake);
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        Corvane::CHtmlLog::GetInstance().SetPath(folder / "Log.html");
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        CGameManager::Instance().GetGlobalTimer().Clear();
        // What the scripts would define: counters of the program's calls.
        Scripts().RunString("calls = {} "
                            "function StartApplication() calls.start = (calls.start or 0) + 1 end "
                            "function AppFocusLost() calls.lost = (calls.lost or 0) + 1 end "
                            "function AppFocusGain() calls.gain = (calls.gain or 0) + 1 end");
    }
    void TearDown() override
    {
        app.reset();
        Scripts().RunString("StartApplication = nil AppFocusLost = nil AppFocusGain = nil");
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    static Corvane::CScriptManager& Scripts() { return Corvane::CScriptManager::GetInstance(); }
    int Calls(const char* name)
    {
        luabind::object value = luabind::globals(Scripts().GetLuaState())["calls"][name];
        return luabind::type(value) == LUA_TNUMBER ? luabind::object_cast<int>(value) : 0;
    }
    QuietGameApp& Make()
    {
        app = std::make_unique<QuietGameApp>();
        app->dataFolder = folder.Path() + "/";
        return *app;
    }
    QuietGameApp& Start()
    {
        Make();
        EXPECT_TRUE(app->Init());
        return *app;
    }
    std::string CursorName() const { return app->GetCurrentCursor() ? app->GetCurrentCursor()->name : ""; }

    testing_support::FakeHge fake;
    Corvane::CResourceManager cache{&fake};
    testsupport::ScratchFolder folder{"gameapp"};
    std::unique_ptr<QuietGameApp> app;
};

} // namespace

TEST_F(GameAppTest, ConstructionFixesTheScreenAndTheEdition)
{
    QuietGameApp& a = Make();
    EXPECT_EQ(a.screenWidth, 1024.0f);
    EXPECT_EQ(a.screenHeight, 768.0f);
    EXPECT_FALSE(a.IsCollectorsEdition()); // no constants script: the standard edition
    EXPECT_EQ(a.title, L"Velmora");
    EXPECT_EQ(a.resourceScript, "data\\Resource\\main.res");
    EXPECT_EQ(a.iconId, 101u);
    EXPECT_NE(a.GetFactory(), nullptr);
    EXPECT_EQ(Calls("start"), 0);
    luabind::object width = luabind::globals(Scripts().GetLuaState())["SCR_W"];
    EXPECT_EQ(luabind::object_cast<int>(width), 1024);
}

TEST_F(GameAppTest, InitStartsTheScriptsWithTheDefaultCursor)
{
    QuietGameApp& a = Start();
    EXPECT_TRUE(a.IsScriptingReady());
    EXPECT_EQ(Calls("start"), 1);
    EXPECT_EQ(CursorName(), "CursorDefault");
    EXPECT_EQ(a.GetCursorMode(), Corvane::CURSOR_SPRITE);
    EXPECT_TRUE(fake.bools[HGE_DONTSUSPEND]);
    EXPECT_EQ(CGameManager::Instance().GetProfilesFile(), folder.Path() + "/data\\users.xml");

    // The scripts reach the application and the engine.
    Scripts().RunString("GetEngine():SetCursor('Hand') cursorName = GetEngine():GetCursor() "
                        "mode = APP:GetCursorMode() same = GetGameApp() == APP");
    luabind::object globals = luabind::globals(Scripts().GetLuaState());
    EXPECT_EQ(a.GetCursor(), "Hand");
    EXPECT_EQ(luabind::object_cast<std::string>(globals["cursorName"]), "Hand");
    EXPECT_EQ(luabind::object_cast<int>(globals["mode"]), 1);
}

TEST_F(GameAppTest, DelayedCursor)
{
    QuietGameApp& a = Start();
    a.SetCustomCursor("CursorGlass", 0.5f);
    const float frame = 0.2f;
    a.Update(frame);
    a.Update(frame);
    EXPECT_EQ(CursorName(), "CursorDefault");
    a.Update(frame);
    EXPECT_EQ(CursorName(), "CursorGlass");

    // A later call replaces a pending one; an empty name never fires.
    a.SetCustomCursor("CursorActive", 0.1f);
    a.SetCustomCursor("CursorDoorUp", 0.3f);
    a.Update(frame);
    EXPECT_EQ(CursorName(), "CursorGlass");
    a.Update(frame);
    EXPECT_EQ(CursorName(), "CursorDoorUp");
    a.SetCustomCursor("", 0.1f);
    a.Update(frame);
    EXPECT_EQ(CursorName(), "CursorDoorUp");
}

// A cursor or animation name the resource script does not have is told once
// in both logs: the mouse pointer would otherwise just vanish.
TEST_F(GameAppTest, UnknownCursorAndAnimationNamesAreTold)
{
    QuietGameApp& a = Start();
    fake.logLines.clear();
    a.SetCustomCursor("CursorGlas");
    a.SetCustomCursor("CursorDefault");
    a.SetCustomCursor("CursorGlas"); // known by now: not looked up again
    Scripts().RunString("GetAnimation('ListSelct') GetAnimation('ListSelct')");
    const std::vector<std::string> told{"SetCustomCursor: no animation named CursorGlas in " +
                                            a.resourceScript,
                                        "GetAnimation: no animation named ListSelct in " + a.resourceScript};
    EXPECT_EQ(fake.logLines, told);
    const std::string html = testsupport::ReadText(folder / "Log.html");
    for (const std::string& line : told)
        EXPECT_EQ(Count(html, line), 1u) << html;
}

TEST_F(GameAppTest, FocusLossGivesOneSecondOfGrace)
{
    QuietGameApp& a = Make();
    a.FocusLost(); // before the profiles are loaded: no script, no grace
    EXPECT_EQ(Calls("lost"), 0);
    EXPECT_EQ(CGameManager::Instance().GetGlobalTimer().GetActionCount(), 0u);

    ASSERT_TRUE(a.Init());
    fake.bools[HGE_DONTSUSPEND] = false;
    a.FocusLost();
    EXPECT_EQ(Calls("lost"), 1);
    EXPECT_TRUE(fake.bools[HGE_DONTSUSPEND]);
    a.Update(0.6f);
    a.Update(0.6f);
    EXPECT_TRUE(fake.bools[HGE_DONTSUSPEND]);
    a.Update(0.01f);
    EXPECT_FALSE(fake.bools[HGE_DONTSUSPEND]);
    a.FocusGain();
    EXPECT_EQ(Calls("gain"), 1);
}

TEST_F(GameAppTest, ExitSavesTheProfilesAndQuits)
{
    QuietGameApp& a = Start();
    ASSERT_TRUE(CGameManager::Instance().AddPlayer("Alpha"));
    fake.bools[HGE_WINDOWED] = true;
    EXPECT_FALSE(a.Exit());
    EXPECT_TRUE(a.quit);
    EXPECT_EQ(fake.ini["SYSTEM/WINDOWED"], "1");
    const std::string list = folder / "data/users.xml";
    EXPECT_NE(testsupport::ReadText(list).find("Name=\"Alpha\""), std::string::npos);
    EXPECT_FALSE(a.Exit()); // a second close saves again and changes nothing else
    EXPECT_TRUE(a.quit);
    EXPECT_TRUE(CGameManager::Instance().DeletePlayer("Alpha"));
}

// A save folder that cannot be written: the game runs on the saves it finds
// there, says once that nothing will be saved (in a message box, and on
// stderr as neither log can be written), and changes no file. The profiles
// and games go into its data/ sub-folder: when only that one cannot be
// written, the notice is the same, once, and it goes into the logs, which can
// be written (in the save folder itself).
TEST_F(GameAppTest, AReadOnlySaveFolderIsReadSaidAndLeftAsItWas)
{
    struct Case
    {
        const char* what;
        std::string readOnly; // below the save folder
        bool noticeOnStderr;
    };
    const Case cases[] = {
        {"the save folder", "", true},
        {"its data/ sub-folder", "data/", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::ScratchFolder saves{"gameapp-readonly"};
        const std::string readOnly = saves.Path() + "/" + c.readOnly;
        CGameManager& gm = CGameManager::Instance();
        gm.SetDataFolder(saves.Path() + "/");
        gm.SetProfilesFile("data\\users.xml");
        ASSERT_TRUE(gm.AddPlayer("Alpha"));
        gm.SetCurrentPlayer("Alpha", true);
        gm.GetCurrPlayer()->gameState.SetState("Level", "5");
        ASSERT_TRUE(gm.SavePlayers());
        const auto before = Snapshot(readOnly);
        ASSERT_EQ(std::system(("chmod -R a-w '" + readOnly + "'").c_str()), 0);
        {
            testsupport::ScopedPermissionChecks checks;
            QuietGameApp& a = Make();
            a.dataFolder = saves.Path() + "/";
            testing::internal::CaptureStderr();
            EXPECT_TRUE(a.Init());
            ASSERT_EQ(gm.GetProfilesCount(), 1);
            EXPECT_EQ(gm.GetPlayers()[0]->gameState.GetState("Level").Get(0), "5");
            EXPECT_TRUE(gm.AddPlayer("Beta")); // the game goes on, saving nothing
            EXPECT_FALSE(a.Exit());
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(Count(err, "nothing will be saved"), c.noticeOnStderr ? 1u : 0u) << err;
            ASSERT_EQ(a.messages.size(), 1u);
            EXPECT_NE(a.messages[0].find("nothing will be saved"), std::string::npos) << a.messages[0];
            EXPECT_NE(a.messages[0].find("The save folder " + readOnly + " "), std::string::npos)
                << a.messages[0];
            if (!c.noticeOnStderr)
            {
                EXPECT_EQ(Count(testsupport::ReadText(saves / "Log.html"), "nothing will be saved"), 1u);
            }
            app.reset(); // what it writes as it ends is refused too
        }
        ASSERT_EQ(std::system(("chmod -R u+w '" + readOnly + "'").c_str()), 0);
        EXPECT_EQ(Snapshot(readOnly), before);
        EXPECT_TRUE(gm.DeletePlayer("Alpha"));
        EXPECT_TRUE(gm.DeletePlayer("Beta"));
    }
}

// The window is made in the mode the start goes on in. A first start (no
// profile list yet) goes full screen whatever the settings say: the window is
// made full screen, not switched once it is up, and the mode is stored as
// before. With a profile list the settings' mode comes first, then the
// current profile's choice.
TEST_F(GameAppTest, TheWindowIsMadeInTheModeTheStartGoesOnIn)
{
    CGameManager& gm = CGameManager::Instance();
    {
        // A first start on a desktop without room for a window: the player
        // is told so, as a windowed start tells them, and nothing is switched.
        testsupport::ScratchFolder saves{"gameapp-small"};
        fake.ini["SYSTEM/WINDOWED"] = "1";
        fake.initiated = false;
        QuietGameApp& a = Make();
        a.dataFolder = saves.Path() + "/";
        a.areaRight = 1024;
        a.areaBottom = 738;
        ASSERT_TRUE(a.Init());
        EXPECT_FALSE(fake.windowedAtInitiate);
        EXPECT_EQ(fake.windowedSwitches, 0);
        ASSERT_EQ(a.messages.size(), 1u);
        EXPECT_NE(a.messages[0].find("full screen"), std::string::npos) << a.messages[0];
        app.reset();
    }
    {
        // A first start where a window fits: the settings say windowed.
        fake.ini["SYSTEM/WINDOWED"] = "1";
        QuietGameApp& a = Start();
        EXPECT_FALSE(fake.windowedAtInitiate);
        EXPECT_EQ(fake.windowedSwitches, 0);
        EXPECT_TRUE(a.IsFullScreen());
        EXPECT_TRUE(a.messages.empty());
        EXPECT_FALSE(a.Exit());
        EXPECT_EQ(fake.ini["SYSTEM/WINDOWED"], "0");
        app.reset();
        ASSERT_TRUE(gm.AddPlayer("Alpha"));
    }
    struct Case
    {
        const char* what;
        const char* windowedSetting;
        bool profileFullScreen;
        bool madeWindowed;
        int switches;
    };
    const Case cases[] = {
        {"settings and profile windowed", "1", false, true, 0},
        {"settings full screen, profile windowed", "0", false, false, 1},
        {"settings windowed, profile full screen", "1", true, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gm.GetPlayer("Alpha")->preferences.fullscreen = c.profileFullScreen;
        gm.SetCurrentPlayer("Alpha", true);
        ASSERT_TRUE(gm.SavePlayers());
        fake.ini["SYSTEM/WINDOWED"] = c.windowedSetting;
        fake.initiated = false;
        fake.windowedSwitches = 0;
        QuietGameApp& a = Start();
        EXPECT_EQ(fake.windowedAtInitiate, c.madeWindowed);
        EXPECT_EQ(fake.windowedSwitches, c.switches);
        EXPECT_EQ(a.IsFullScreen(), c.profileFullScreen);
        app.reset();
    }
    EXPECT_TRUE(gm.DeletePlayer("Alpha"));
}

// No save folder could be made, so the saves go to the game's own folder:
// at start the logs and the platform's message box say so once, naming that
// folder and the ones tried; when the game folder cannot be written either,
// the message names them all, not "./".
TEST_F(GameAppTest, SavesInTheGameFolderAreSaidAtStart)
{
    struct Case
    {
        const char* what;
        bool gameFolderWritable;
        std::string says;
    };
    const Case cases[] = {
        {"the game folder takes the saves", true, "The game saves in its own folder "},
        {"nothing can be written", false, "The game folder "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Corvane::CSaveFailureNotice::GetInstance().Reset();
        testsupport::ScratchFolder game{"gameapp-fallback"};
        QuietGameApp& a = Make();
        a.dataFolder = game.Path() + "/";
        a.saveFolderChoice.fallback = true;
        a.saveFolderChoice.tried = {"/home/nobody/.local/share/Maker/Game/", "/var/lib/Maker/Game/"};
        if (!c.gameFolderWritable)
        {
            ASSERT_EQ(::chmod(game.Path().c_str(), 0555), 0);
        }
        std::string err;
        {
            testsupport::ScopedPermissionChecks checks;
            testing::internal::CaptureStderr();
            EXPECT_TRUE(a.Init());
            EXPECT_FALSE(a.Exit());
            err = testing::internal::GetCapturedStderr();
        }
        ASSERT_EQ(::chmod(game.Path().c_str(), 0755), 0);
        ASSERT_EQ(a.messages.size(), 1u);
        const std::string& message = a.messages[0];
        EXPECT_EQ(message.find(c.says + game.Path() + "/"), 0u) << message;
        EXPECT_NE(message.find("no save folder could be made in /home/nobody/.local/share/Maker/Game/ or "
                               "/var/lib/Maker/Game/"),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find("./"), std::string::npos) << message;
        EXPECT_EQ(message.find("nothing will be saved") != std::string::npos, !c.gameFolderWritable)
            << message;
        // In the logs, which are in that folder; on stderr where they cannot be written.
        EXPECT_EQ(Count(testsupport::ReadText(game / "Log.html"), c.says + game.Path() + "/"),
                  c.gameFolderWritable ? 1u : 0u);
        EXPECT_EQ(Count(err, c.says + game.Path() + "/"), c.gameFolderWritable ? 0u : 1u) << err;
        size_t logged = 0;
        for (const std::string& line : fake.logLines)
            logged += Count(line, c.says + game.Path() + "/");
        EXPECT_EQ(logged, 1u);
        app.reset();
    }
}

// The names of the files below `folder` that a save left unfinished.
std::vector<std::string> TemporaryFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmp")
            found.push_back(entry.path().string());
    return found;
}

// A session on a full disk (a file-size limit: none at all, or half a state
// file): every save fails and says so to its caller, the player is told once
// (in the game's own message at the next frame, or in the platform's box
// when the first failure is the save at exit), the message names what could
// not be saved and where, and the last good save stays whole with nothing
// half written beside it.
TEST_F(GameAppTest, AFullDiskIsToldOnceAndKeepsTheLastGoodSave)
{
    struct Case
    {
        const char* what;
        rlim_t room;    // bytes a file may grow to; 0: none
        bool playFirst; // saves during the game before the one at exit
    };
    const Case cases[] = {
        {"no room at all", 0, true},
        {"room for a piece of a file", 64, true},
        {"first failure at exit", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Corvane::CSaveFailureNotice::GetInstance().Reset();
        Scripts().RunString("told = {} function DisplayMessage(title, text) told[#told + 1] = text end");
        testsupport::ScratchFolder saves{"gameapp-full"};
        QuietGameApp& a = Make();
        a.dataFolder = saves.Path() + "/";
        ASSERT_TRUE(a.Init());
        CGameManager& gm = CGameManager::Instance();
        ASSERT_TRUE(gm.AddPlayer("Alpha"));
        gm.SetCurrentPlayer("Alpha", true);
        gm.GetCurrPlayer()->gameState.SetState("Level", "3");
        ASSERT_TRUE(gm.SavePlayers());
        const auto lastGood = Snapshot(saves / "data");
        const std::string state = saves / "data/Alpha_state.xml";
        ASSERT_GT(testsupport::ReadText(state).size(), 2 * c.room);

        gm.GetCurrPlayer()->gameState.SetState("Level", "4");
        {
            testsupport::ScopedFileSizeLimit full(c.room);
            ASSERT_TRUE(full.Active());
            if (c.playFirst)
            {
                EXPECT_FALSE(gm.SavePlayers());
                a.Update(0.01f);
                EXPECT_FALSE(gm.SavePlayers());
                ASSERT_TRUE(gm.AddPlayer("Beta"));
                EXPECT_TRUE(gm.DeletePlayer("Beta")); // its list cannot be written either
                a.Update(0.01f);
            }
            EXPECT_FALSE(a.Exit());
        }
        luabind::object told = luabind::globals(Scripts().GetLuaState())["told"];
        std::vector<std::string> inGame;
        for (luabind::iterator i(told), end; i != end; ++i)
            inGame.push_back(luabind::object_cast<std::string>(*i));
        const std::vector<std::string>& boxes = a.messages;
        EXPECT_EQ(inGame.size(), c.playFirst ? 1u : 0u);
        EXPECT_EQ(boxes.size(), c.playFirst ? 0u : 1u);
        const std::string message = inGame.empty() ? (boxes.empty() ? "" : boxes[0]) : inGame[0];
        EXPECT_NE(message.find("Your profiles and progress could not be saved"), std::string::npos)
            << message;
        EXPECT_NE(message.find(state), std::string::npos) << message;
        EXPECT_EQ(Snapshot(saves / "data"), lastGood);
        EXPECT_EQ(TemporaryFiles(saves.Path()), std::vector<std::string>{});
        app.reset();
        ASSERT_TRUE(gm.DeletePlayer("Alpha"));
    }
    Scripts().RunString("DisplayMessage = nil");
}

// A file where the save folder's data/ sub-folder belongs: nothing says so at
// start, and the first save tells the player, naming the file it could not write.
TEST_F(GameAppTest, AFileWhereTheProfilesFolderBelongsIsToldAtTheFirstSave)
{
    Corvane::CSaveFailureNotice::GetInstance().Reset();
    Scripts().RunString("told = 0 function DisplayMessage(title, text) told = told + 1 lastTold = text end");
    testsupport::WriteText(folder / "data", "not a folder");
    QuietGameApp& a = Start();
    EXPECT_TRUE(a.messages.empty());
    CGameManager& gm = CGameManager::Instance();
    ASSERT_TRUE(gm.AddPlayer("Alpha"));
    EXPECT_FALSE(gm.SavePlayers());
    EXPECT_FALSE(gm.SavePlayers());
    a.Update(0.01f);
    a.Update(0.01f);
    luabind::object globals = luabind::globals(Scripts().GetLuaState());
    EXPECT_EQ(luabind::object_cast<int>(globals["told"]), 1);
    EXPECT_NE(luabind::object_cast<std::string>(globals["lastTold"]).find(folder / "data"),
              std::string::npos);
    EXPECT_FALSE(a.Exit());
    EXPECT_TRUE(a.messages.empty());
    EXPECT_TRUE(gm.DeletePlayer("Alpha"));
    Scripts().RunString("DisplayMessage = nil");
}

// The player's options reach the running program as well as the profile.
TEST_F(GameAppTest, OptionsApplyToTheRunningProgram)
{
    QuietGameApp& a = Start();
    CGameManager& gm = CGameManager::Instance();
    ASSERT_NE(a.GetAudioManager(), nullptr);
    gm.SetSoundVolume(0.75f); // no profile: applied only
    EXPECT_FLOAT_EQ(a.GetAudioManager()->GetSoundVolume(), 0.75f);
    EXPECT_FLOAT_EQ(gm.GetSoundVolume(), 0.5f);

    ASSERT_TRUE(gm.AddPlayer("Alpha"));
    gm.SetCurrentPlayer("Alpha", true);
    gm.SetMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(a.GetAudioManager()->GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(gm.GetMusicVolume(), 1.5f);

    gm.SetShowCustomCursor(false);
    EXPECT_EQ(a.GetCursorMode(), Corvane::CURSOR_WINDOWS);
    gm.SetCurrentPlayer("", true);
    a.SetCursorMode(Corvane::CURSOR_SPRITE);
    gm.SetCurrentPlayer("Alpha", true); // selecting applies what the profile stores
    EXPECT_EQ(a.GetCursorMode(), Corvane::CURSOR_WINDOWS);

    gm.SetFullScreen(false);
    EXPECT_EQ(fake.ini["SYSTEM/WINDOWED"], "1");
    EXPECT_FALSE(gm.GetFullScreen());
    gm.SetFullScreen(true);
    EXPECT_EQ(fake.ini["SYSTEM/WINDOWED"], "0");
    EXPECT_TRUE(gm.DeletePlayer("Alpha"));
}

// The program's loop on the real platform, with a clock and events of the test.
namespace
{

// Draws a frame and counts the pixels of the console's text colours (its
// green lines, its white prompt) in the band at the top where it is drawn.
int ConsolePixels(GameApp& app)
{
    HGE* hge = app.GetHge();
    const hgeCallback render = hge->System_GetState(HGE_RENDERFUNC);
    if (!render)
        return -1;
    render();
    constexpr int kWidth = 1024, kHeight = 120;
    std::vector<DWORD> pixels(size_t(kWidth) * kHeight);
    if (!hge->Gfx_ReadPixels(0, 0, kWidth, kHeight, pixels.data()))
        return -1;
    int count = 0;
    for (DWORD p : pixels)
    {
        const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        count += (g > 0x80 && r < 0x40 && b < 0x40) || (r > 0xC0 && g > 0xC0 && b > 0xC0);
    }
    return count;
}

class GameAppLoopTest : public ::testing::Test
{
protected:
    // Starts the game on the real platform, driven by the test's clock and events.
    platform::hge::HgePlatform* Start()
    {
        app = std::make_unique<QuietGameApp>();
        app->dataFolder = folder.Path() + "/";
        auto* platform = dynamic_cast<platform::hge::HgePlatform*>(app->GetHge());
        EXPECT_NE(platform, nullptr);
        if (!platform)
            return nullptr;
        platform->SetClock(&clock);
        platform->SetEventSource(&events);
        clock.stepPerReading = 20; // frames of some length, so a second passes in a few dozen
        EXPECT_TRUE(app->Init());
        return platform;
    }
    int ConsolePixels() { return ::ConsolePixels(*app); }

    void SetUp() override
    {
        // The game's folder, with its two start scripts (empty), is the
        // current folder as it is for the program: a missing script would
        // be an error, and on screen.
        ASSERT_EQ(std::system(("mkdir -p '" + game / "data/Scripts" + "'").c_str()), 0);
        testsupport::WriteText(game / "data/Scripts/Constants.lua", "-- no constants\n");
        testsupport::WriteText(game / "data/Scripts/GameInit.lua", "-- the callbacks are the test's\n");
        ASSERT_NE(getcwd(startFolder, sizeof startFolder), nullptr);
        ASSERT_EQ(chdir(game.Path().c_str()), 0);
        Corvane::CHtmlLog::GetInstance().SetPath(folder / "Log.html");
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        CGameManager::Instance().GetGlobalTimer().Clear();
        // The two callbacks of the start, as the game's scripts define them.
        Corvane::CScriptManager::GetInstance().RunString(
            "function StartApplication() end function RegisterConsoleCommands() end");
    }
    void TearDown() override
    {
        app.reset();
        Corvane::CScriptManager::GetInstance().RunString(
            "StartApplication = nil RegisterConsoleCommands = nil");
        if (startFolder[0])
        {
            EXPECT_EQ(chdir(startFolder), 0);
        }
    }

    testsupport::ScratchFolder game{"gameloop-game"};
    char startFolder[4096] = {};
    testsupport::ScratchFolder folder{"gameloop"}; // the save folder
    testing_support::FakeClock clock;
    testing_support::FakeEvents events{clock};
    std::unique_ptr<QuietGameApp> app;
};

// Away from the window for more than the second of grace, the loop naps; a
// close request (SIGTERM here) still ends the game the normal way, with the
// profiles saved.
TEST_F(GameAppLoopTest, ACloseRequestEndsTheGameWhileItIsSuspended)
{
    platform::hge::HgePlatform* platform = Start();
    ASSERT_NE(platform, nullptr);
    ASSERT_TRUE(CGameManager::Instance().AddPlayer("Alpha"));

    const double start = clock.now;
    events.Simple(platform::hge::SystemEvent::FocusLost, start + 100);
    bool requested = false, gaveUp = false;
    double suspendedAt = 0;
    clock.onSleep = [&](double now)
    {
        // A nap of the loop without the focus: the game is suspended.
        if (!platform->System_GetState(HGE_DONTSUSPEND) && !platform->System_IsActive() && suspendedAt == 0)
            suspendedAt = now;
        if (suspendedAt > 0 && !requested && now >= suspendedAt + 1000)
        {
            requested = true;
            std::raise(SIGTERM);
        }
        if (!gaveUp && now >= start + 60000)
        {
            gaveUp = true; // the focus comes back, so a loop that ignored the request still ends
            events.Simple(platform::hge::SystemEvent::FocusGained);
        }
    };
    app->Run();
    clock.onSleep = nullptr;
    EXPECT_TRUE(requested);
    EXPECT_GT(suspendedAt, start + 1000); // the grace after the focus went
    EXPECT_FALSE(gaveUp) << "the close request waited for the focus";
    EXPECT_TRUE(app->quit);
    EXPECT_NE(testsupport::ReadText(folder / "data/users.xml").find("Name=\"Alpha\""), std::string::npos);
    EXPECT_TRUE(CGameManager::Instance().DeletePlayer("Alpha"));
}

// The console is hidden at the start; whatever hid it since, a script error
// shows it on screen with the error, and so do ConsoleShow and a script that
// blocks. Without them it never appears.
TEST_F(GameAppLoopTest, TheConsoleComesOnScreenForAScriptErrorWhateverHidIt)
{
    ASSERT_NE(Start(), nullptr);
    Corvane::CConsole* console = Corvane::CConsole::Existing();
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(console->IsVisible());
    EXPECT_EQ(ConsolePixels(), 0) << "the console is on screen without an error";

    struct Case
    {
        const char* what;
        std::function<void(Corvane::CConsole&)> hide;
        std::function<void()> show;
    };
    const auto scriptError = []
    { Corvane::CScriptManager::GetInstance().RunString("error('shown on screen')"); };
    bool gaveUp = false;
    const auto blocking = [this, &gaveUp]
    {
        // The nested loop of the blocked script reads the answer. Frames of
        // 1 ms nap once each, so the test can give up on a console that never
        // reads it.
        clock.stepPerReading = 0;
        const double deadline = clock.now + 200;
        clock.onSleep = [&gaveUp, deadline](double now)
        {
            Corvane::CConsole* blocked = Corvane::CConsole::Existing();
            if (now > deadline && blocked && blocked->IsBlocked() && !gaveUp)
            {
                gaveUp = true;
                blocked->ProcessConsoleCommand("y");
            }
        };
        events.Key(HGEK_Y, true);
        platform::hge::SystemEvent y;
        y.type = platform::hge::SystemEvent::Text;
        y.codePoint = 'y';
        events.Push(y);
        events.Key(HGEK_ENTER, true);
        Corvane::CScriptManager::GetInstance().RunString("Console:BlockExecution()");
        clock.onSleep = nullptr;
        clock.stepPerReading = 20;
    };
    const Case cases[] = {
        {"a script error after the start", [](Corvane::CConsole&) {}, scriptError},
        {"a script error after Hide", [](Corvane::CConsole& c) { c.Hide(); }, scriptError},
        {"a script error after SetVisible(false)", [](Corvane::CConsole& c) { c.SetVisible(false); },
         scriptError},
        {"a script error after Hide and Stop",
         [](Corvane::CConsole& c)
         {
             c.Hide();
             c.Stop();
         },
         scriptError},
        {"ConsoleShow after Hide", [](Corvane::CConsole& c) { c.Hide(); }, [] { Corvane::ConsoleShow(); }},
        {"BlockExecution after Hide", [](Corvane::CConsole& c) { c.Hide(); }, blocking},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same error from the same place is shown the first few times only.
        Corvane::CScriptManager::GetInstance().ForgetRepeatedErrors();
        c.hide(*console);
        EXPECT_EQ(ConsolePixels(), 0);
        c.show();
        EXPECT_TRUE(console->IsVisible());
        EXPECT_FALSE(console->IsPaused());
        EXPECT_GT(ConsolePixels(), 50) << "the console is not drawn";
        console->Hide();
    }
    EXPECT_FALSE(gaveUp) << "the blocked console never read the answer";
}

// An error of the scripts the console itself runs as it is made
// (RegisterConsoleCommands) stays on screen: the start-up's Hide comes after.
TEST_F(GameAppLoopTest, AnErrorWhileTheConsoleIsMadeStaysOnScreen)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function RegisterConsoleCommands() error('no commands today') end");
    const bool started = Start() != nullptr;
    ASSERT_TRUE(started);
    Corvane::CConsole* console = Corvane::CConsole::Existing();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->IsVisible());
    EXPECT_GT(ConsolePixels(), 50) << "the error of RegisterConsoleCommands is not on screen";
}

} // namespace

// Errors raised before the console exists, in Constants.lua (run as the
// application is made) or at the top level of GameInit.lua (run as the game
// manager is made), are on screen with the console once it is made: the
// start-up's Hide leaves them there.
TEST(GameAppEarlyErrorDeathTest, AnErrorBeforeTheConsoleExistsIsOnScreenOnceItIsMade)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no console, no manager yet
    static const std::string callbacks = "function StartApplication() end\n"
                                         "function RegisterConsoleCommands() end\n";
    struct Case
    {
        const char* what;
        std::string constants, gameInit;
        const char* message;
    };
    const Case cases[] = {
        {"Constants.lua", "SOME_CONSTANT = 1\nerror('no constants today')\n", callbacks,
         "no constants today"},
        {"the top level of GameInit.lua", "", callbacks + "error('no game today')\n", "no game today"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The exit code of the child names the first thing that was wrong.
        const auto startTheGame = [&c]() -> int
        {
            testsupport::ScratchFolder game{"early-error"};
            if (std::system(("mkdir -p '" + game / "data/Scripts" + "'").c_str()) != 0)
                return 10;
            testsupport::WriteText(game / "data/Scripts/Constants.lua", c.constants);
            testsupport::WriteText(game / "data/Scripts/GameInit.lua", c.gameInit);
            Corvane::CHtmlLog::GetInstance().SetPath(game / "Log.html");
            if (chdir(game.Path().c_str()) != 0)
                return 11;
            testing_support::FakeClock clock;
            testing_support::FakeEvents events{clock};
            auto app = std::make_unique<QuietGameApp>();
            app->dataFolder = game.Path() + "/";
            auto* platform = dynamic_cast<platform::hge::HgePlatform*>(app->GetHge());
            if (!platform)
                return 12;
            platform->SetClock(&clock);
            platform->SetEventSource(&events);
            clock.stepPerReading = 20;
            if (!app->Init())
                return 13;
            Corvane::CConsole* console = Corvane::CConsole::Existing();
            if (!console)
                return 14;
            if (!console->IsVisible() || console->IsPaused())
                return 15;
            bool shown = false;
            for (const std::string& line : console->GetOutput())
                shown = shown || line.find(c.message) != std::string::npos;
            if (!shown)
                return 16;
            const int pixels = ConsolePixels(*app);
            std::fprintf(stderr, "console pixels: %d\n", pixels);
            return pixels > 50 ? 0 : 17;
        };
        EXPECT_EXIT(std::exit(startTheGame()), ::testing::ExitedWithCode(0), "");
    }
}
