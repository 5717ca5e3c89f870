/*
 * Drives the controller's stack with two real screens and checks the stack from bottom to top, the
 * current screen and the focus. The controller is each stacked screen's delegate, and that is how
 * it hears of finished and destroyed screens. Finishing is passed on to the Lua function
 * ScreenDidFinish, which may choose the next screen. The script manager is a singleton shared by
 * the tests, so the globals they define have to be cleared again.
 */
#include "Corvane/Screens/ScreenController.h"

#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/ScriptManager.h"
#include "tests/support/ScreenWorld.h"

#include <gtest/gtest.h>

namespace
{

using Corvane::CScreenController;
using Corvane::CScreenEx;

class RecordingConsole : public Corvane::IScriptConsole
{
public:
    void ShowScriptError(const std::string& message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

class ScreenControllerTest : public ::testing::Test
{
protected:
    ScreenControllerTest()
    {
        world.Frame(0.0f); // the screens join
    }
    // A ScreenDidFinish left defined would still be called when screens of a later test finish.
    ~ScreenControllerTest() override { scripts.RunString("ScreenDidFinish = nil FixtureSeen = nil"); }

    // Destroy alone does not delete the screen; the frame after it does, so both steps are needed
    // before the stack is checked.
    void DeleteScreen(CScreenEx* s)
    {
        s->Destroy();
        world.Frame(0.0f);
    }
    std::vector<CScreenEx*> Stack() const { return controller.GetScreenStack(); }

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    testing_support::ScreenWorld world{"ScreenControllerTest"};
    // A screen joins the entity manager when it is made and is deleted by it, so world has to be
    // declared before a and b.
    CScreenEx* a = new CScreenEx("A");
    CScreenEx* b = new CScreenEx("B");
    // Declared last and therefore destroyed first, while the world and its screens still exist.
    CScreenController controller;
};

TEST_F(ScreenControllerTest, MakingAScreenCurrentStacksItAndGivesItTheFocus)
{
    controller.SetCurrentScreen(a);
    EXPECT_EQ(controller.GetCurrentScreen(), a);
    EXPECT_EQ(a->GetDelegate(), &controller);
    EXPECT_TRUE(a->HasFocus());
    controller.SetCurrentScreen(a); // the current one again: nothing
    controller.SetCurrentScreen(b);
    EXPECT_FALSE(a->HasFocus());
    EXPECT_TRUE(b->HasFocus());
    controller.SetCurrentScreen(a);
    // Going back to a adds a second entry instead of moving the first, while the repeated call
    // with a already current added nothing.
    EXPECT_EQ(Stack(), (std::vector<CScreenEx*>{a, b, a}));
}

TEST_F(ScreenControllerTest, DestroyingTheCurrentScreenFallsBackToTheOneBelow)
{
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(b);
    controller.SetCurrentScreen(a);
    DeleteScreen(a);
    // Both entries of a leave at once: a, b, a becomes b, not a, b.
    EXPECT_EQ(Stack(), (std::vector<CScreenEx*>{b}));
    EXPECT_EQ(controller.GetCurrentScreen(), b);
    EXPECT_TRUE(b->HasFocus());
    DeleteScreen(b);
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(controller.GetCurrentScreen(), nullptr);
}

TEST_F(ScreenControllerTest, DestroyingAScreenBelowLeavesTheCurrentOneAlone)
{
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(b);
    DeleteScreen(a);
    EXPECT_EQ(Stack(), (std::vector<CScreenEx*>{b}));
    EXPECT_EQ(controller.GetCurrentScreen(), b);
    EXPECT_TRUE(b->HasFocus());
}

TEST_F(ScreenControllerTest, NoCurrentScreenTakesTheFocusAwayAndKeepsTheStack)
{
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(nullptr);
    EXPECT_EQ(controller.GetCurrentScreen(), nullptr);
    EXPECT_FALSE(a->HasFocus());
    // The current screen need not be the top of the stack: here there is none, although a is still
    // stacked.
    EXPECT_EQ(Stack(), (std::vector<CScreenEx*>{a}));
}

TEST_F(ScreenControllerTest, ReleasedScreensNoLongerCallBack)
{
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(b);
    controller.ReleaseScreens();
    EXPECT_EQ(a->GetDelegate(), nullptr);
    EXPECT_EQ(b->GetDelegate(), nullptr);
    DeleteScreen(a);
    // Only the count is compared, because a is already deleted at this point.
    EXPECT_EQ(Stack().size(), 2u);
}

TEST_F(ScreenControllerTest, AControllerThatGoesFirstIsNotCalledByItsScreens)
{
    {
        CScreenController shortLived;
        shortLived.SetCurrentScreen(a);
    }
    EXPECT_EQ(a->GetDelegate(), nullptr);
    DeleteScreen(a); // would call into the dead controller otherwise
}

TEST_F(ScreenControllerTest, AFinishedScreenIsHandedToTheScriptsWhenTheyListen)
{
    RecordingConsole console;
    scripts.SetConsole(&console);
    controller.SetCurrentScreen(a);
    a->Finish(); // no "ScreenDidFinish": nothing called, nothing reported
    // The console is a local of this test and the script manager outlives it, so it is unhooked
    // before the test ends.
    scripts.SetConsole(nullptr);
    EXPECT_TRUE(console.lines.empty());
    scripts.RunString("function ScreenDidFinish(s) FixtureSeen = s:GetName() end");
    controller.SetCurrentScreen(b);
    b->Finish();
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["FixtureSeen"]), "B");
    scripts.RunString("ScreenDidFinish = false");
    // Called directly because a has already finished once, and a second Finish would not reach the
    // controller. FixtureSeen staying at B shows that no script ran.
    controller.ScreenDidFinish(a); // false counts as undefined
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["FixtureSeen"]), "B");
    EXPECT_EQ(controller.GetCurrentScreen(), b);
}

TEST_F(ScreenControllerTest, AScriptMovesOnToTheNextScreenWhenOneFinishes)
{
    // The usual flow: the menu closes, the scripts' ScreenDidFinish makes the
    // next screen current, the menu fades out and goes, the next one keeps the focus.
    scripts.RunString(
        "function ScreenDidFinish(s) FixtureSeen = s:GetName() "
        "local next = CreateScreen() FixtureController:SetCurrentScreen(next) next:ScreenShow() end");
    luabind::globals(scripts.GetLuaState())["FixtureController"] = &controller;
    controller.SetCurrentScreen(a);
    scripts.RunString("function Fixture(s) s:ScreenDestroy() end");
    // Lua is entered twice here: ScreenDestroy finishes a, the controller calls ScreenDidFinish,
    // and that makes the new screen current before CallFunction returns.
    scripts.CallFunction("Fixture", a);
    CScreenEx* next = controller.GetCurrentScreen();
    ASSERT_NE(next, a);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "");
    EXPECT_TRUE(next->HasFocus());
    // With the default multiplier of 1, two steps of 0.5 take the opacity from 1 to 0.
    world.Frame(0.5f);
    world.Frame(0.5f); // the fade-out ends: a is marked destroyed
    world.Frame(0.0f); // and deleted
    EXPECT_EQ(Stack(), (std::vector<CScreenEx*>{next}));
    EXPECT_EQ(controller.GetCurrentScreen(), next);
    EXPECT_TRUE(next->HasFocus());
    // FixtureController points at a fixture member, so it must not outlast the test.
    scripts.RunString("Fixture = nil FixtureController = nil");
}

TEST_F(ScreenControllerTest, ScriptsSetAndReadTheCurrentScreen)
{
    scripts.RunString(
        "function Fixture(c, s) c:SetCurrentScreen(s) return c:GetCurrentScreen():GetName() end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", &controller, b), "B");
    EXPECT_EQ(controller.GetCurrentScreen(), b);
    scripts.RunString("Fixture = nil");
}

} // namespace
