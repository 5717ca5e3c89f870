// The game manager as the scripts see it: the global GM, with the screen
// controller's methods, and what is left of GM once the manager is gone.
#include "src/Base/GameManager/GameManager.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Screens/ScreenEx.h"
#include "src/Base/GameScriptRows.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

class RecordingConsole : public Corvane::IScriptConsole
{
public:
    void ShowScriptError(const std::string& message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

class GameManagerScriptTest : public ::testing::Test
{
protected:
    GameManagerScriptTest()
    {
        AddGameScriptRows();
        scripts.ApplyPendingRegistrations();
        scripts.SetConsole(&console);
    }
    ~GameManagerScriptTest() override
    {
        scripts.SetConsole(nullptr);
        scripts.RunString("screen = nil gmTimerFired = nil result = nil GMTimerFired = nil");
    }

    luabind::object Eval(const std::string& expression)
    {
        scripts.RunString("result = " + expression);
        return luabind::globals(scripts.GetLuaState())["result"];
    }
    // The value as a T, or `otherwise` when it is none.
    template <class T>
    T As(const std::string& expression, T otherwise)
    {
        return luabind::object_cast_nothrow<T>(Eval(expression)).get_value_or(otherwise);
    }

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    testing_support::ScreenWorld world{"GameManagerScriptTest"};
    RecordingConsole console;
};

} // namespace

TEST_F(GameManagerScriptTest, ScriptsMakeAScreenCurrentThroughGM)
{
    // The delayed calls without a timer of their own take the current screen of
    // the one manager; a manager made since (as the profile tests do) may have
    // taken the name GM over.
    CGameManager& gm = CGameManager::Instance();
    scripts.SetGlobal("GM", &gm);
    console.lines.clear(); // what GameInit.lua said, if it is not there
    scripts.RunString("screen = CreateScreen() screen:ScreenShow()");
    world.Frame(0.0f);
    scripts.RunString("GM:SetCurrentScreen(screen)"
                      "function GMTimerFired() gmTimerFired = (gmTimerFired or 0) + 1 end "
                      "Timer('GMTimerFired', 0.5, nil)");
    ASSERT_TRUE(console.lines.empty()) << console.lines.front();
    Corvane::CScreenEx* screen = gm.GetCurrentScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->HasFocus());
    EXPECT_EQ(As<Corvane::CScreenEx*>("GM:GetCurrentScreen()", nullptr), screen);
    world.Frame(0.25f);
    EXPECT_EQ(luabind::type(Eval("gmTimerFired")), LUA_TNIL);
    world.Frame(0.5f);
    world.Frame(0.0f); // the tick after the delay ran out
    EXPECT_EQ(As<int>("gmTimerFired", 0), 1);

    scripts.RunString("GM:SetCurrentScreen(nil)");
    EXPECT_EQ(gm.GetCurrentScreen(), nullptr);
    EXPECT_FALSE(screen->HasFocus());
    EXPECT_EQ(luabind::type(Eval("GM:GetCurrentScreen()")), LUA_TNIL);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(GameManagerScriptTest, ScriptsThatUseGMAfterTheManagerIsGoneGetAnError)
{
    auto gm = std::make_unique<CGameManager>();
    console.lines.clear(); // what GameInit.lua said, if it is not there
    EXPECT_EQ(As<CGameManager*>("GM", nullptr), gm.get());
    gm.reset();
    EXPECT_EQ(luabind::type(Eval("GM")), LUA_TNIL);
    // As a level's OnDestroy would, late at teardown.
    scripts.RunString("count = GM:GetProfilesCount()");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("GM"), std::string::npos) << console.lines[0];
    scripts.RunString("count = nil");
}

// A script keeps the current profile and its state, then deletes the profile
// (the author's case): later uses of either are script errors that name
// them, and the program goes on with the profile selected in its place.
TEST_F(GameManagerScriptTest, AProfileAndItsStateKeptPastTheProfilesDeletionAreScriptErrors)
{
    testsupport::ScratchFolder save{"gm-held-profile"};
    auto gm = std::make_unique<CGameManager>();
    gm->SetDataFolder(save.Path() + "/");
    gm->SetProfilesFile("data\\users.xml");
    ASSERT_TRUE(gm->AddPlayer("Ann"));
    ASSERT_TRUE(gm->AddPlayer("Bob"));
    gm->SetCurrentPlayer("Ann", true);
    console.lines.clear(); // what GameInit.lua said, if it is not there
    scripts.RunString("local p = GM:GetCurrPlayer() local s = p.gameState s:SetState('k', 'v') "
                      "HeldPlayer, HeldState = p, s "
                      "GM:DeletePlayer(p.name)");
    ASSERT_TRUE(console.lines.empty()) << console.lines.front();
    ASSERT_NE(gm->GetCurrPlayer(), nullptr);
    EXPECT_EQ(gm->GetCurrPlayer()->name, "Bob");
    struct Case
    {
        const char* use;
        const char* error;
    } cases[] = {
        {"result = HeldState:HasState('k')", "CGameState was destroyed: HasState"},
        {"HeldState:SetState('k', 'w')", "CGameState was destroyed: SetState"},
        {"result = HeldPlayer.name", "SPlayer \"Ann\" was destroyed: name"},
        {"result = HeldPlayer.gameState", "SPlayer \"Ann\" was destroyed: gameState"},
        {"HeldPlayer.gameState = CGameState('')", "SPlayer \"Ann\" was destroyed: gameState"},
        {"result = GM:GetCurrPlayer().name == 'Bob' and GM:GetPlayer('Ann') == nil", nullptr},
    };
    for (const Case& c : cases)
    {
        console.lines.clear();
        scripts.RunString(c.use);
        if (!c.error)
        {
            EXPECT_TRUE(console.lines.empty()) << c.use << ": " << console.lines.front();
            EXPECT_TRUE(As<bool>("result", false)) << c.use;
            continue;
        }
        ASSERT_EQ(console.lines.size(), 1u) << c.use;
        EXPECT_EQ(console.lines[0], c.error) << c.use;
    }
    // Bob's state was not touched by the writes through Ann's.
    EXPECT_FALSE(gm->GetCurrPlayer()->gameState.HasState("k"));
    scripts.RunString("HeldPlayer = nil HeldState = nil result = nil collectgarbage()");
}

// At process exit statics end in the reverse order of their making, and the
// manager clears GM as it ends: the script manager must be older than the
// manager, even when the manager is the first thing the process makes.
TEST(GameManagerScriptDeathTest, TheManagerMadeFirstIsDestroyedBeforeTheScripts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, nothing made yet
    EXPECT_EXIT(
        {
            Corvane::CHtmlLog::GetInstance().SetPath(testing::TempDir() + "GameManagerScriptDeathTest.html");
            CGameManager::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// GameInit.lua runs while the manager is being made. A script there that asks
// for the manager (GetGameManager, or GTimerDoString and the other functions
// that use it) gets the one being made: GameInit.lua runs once and GM stays
// the manager.
TEST(GameManagerScriptDeathTest, GameInitThatAsksForTheManagerGetsTheOneBeingMade)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, no manager made yet
    // The exit code of the child names the first thing that was wrong.
    const auto makeTheManager = []() -> int
    {
        testsupport::ScratchFolder game{"gameinit-asks"};
        if (std::system(("mkdir -p '" + game / "data/Scripts" + "'").c_str()) != 0)
            return 10;
        testsupport::WriteText(game / "data/Scripts/GameInit.lua", "runs = (runs or 0) + 1\n"
                                                                   "early = GetGameManager()\n"
                                                                   "GTimerDoString('timerRan = true', 0)\n");
        Corvane::CHtmlLog::GetInstance().SetPath(game / "Log.html");
        if (chdir(game.Path().c_str()) != 0)
            return 11;
        CGameManager& gm = CGameManager::Instance();
        luabind::object globals = luabind::globals(Corvane::CScriptManager::GetInstance().GetLuaState());
        if (luabind::object_cast_nothrow<int>(globals["runs"]).get_value_or(0) != 1)
            return 12;
        if (luabind::object_cast_nothrow<CGameManager*>(globals["GM"]).get_value_or(nullptr) != &gm)
            return 13;
        if (luabind::object_cast_nothrow<CGameManager*>(globals["early"]).get_value_or(nullptr) != &gm)
            return 14;
        if (gm.GetGlobalTimer().GetActionCount() != 1)
            return 15;
        return 0;
    };
    EXPECT_EXIT(std::exit(makeTheManager()), ::testing::ExitedWithCode(0), "");
}
