/*
 * Exercises the screen class the scripts build on: finishing, the timer, creating animations,
 * attaching elements and button events. A screen joins the entity manager by itself when made, and
 * world.Frame then merges, updates and deletes it. The recording delegate and the counting
 * subclass note the same finish from two sides, which lets the tests check both how often it
 * happens and in what order. Tests that define Lua globals clear them again, because the script
 * manager is shared.
 */
#include "Corvane/Screens/ScreenEx.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/AnimExEntity.h"
#include "Corvane/Graphics/Animation.h"
#include "platform/helpers/hgeResourceManager.h"
#include "platform/os/Path.h"
#include "tests/support/ScreenWorld.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

using Corvane::CScreenEx;
using OrvexFramework::CEntity;

// Counts the calls to the two hooks, so that a second call shows as 2 where a flag would hide it.
class CountingScreen : public CScreenEx
{
public:
    using CScreenEx::CScreenEx;
    void OnFinish() override { ++finishes; }
    void OnShow() override { ++shows; }
    int finishes = 0;
    int shows = 0;
};

class ScreenExTest : public ::testing::Test
{
protected:
    ScreenExTest()
    {
        screen->SetDelegate(&delegate);
        world.Frame(0.0f);
    }
    ~ScreenExTest() override
    {
        // The delegate is declared after world and so destroyed before it, while the screen lives
        // on in the manager. The link has to be cut first, or the screen could call a dead
        // delegate. The pointer is null if DeleteScreen has run.
        if (screen)
            screen->SetDelegate(nullptr);
    }
    void DeleteScreen()
    {
        screen->Destroy();
        world.Frame(0.0f);
        // Keeps the destructor from touching the deleted screen.
        screen = nullptr;
    }

    testing_support::ScreenWorld world{"ScreenExTest"};
    testing_support::RecordingDelegate delegate;
    CountingScreen* screen = new CountingScreen("inventory");
};

TEST_F(ScreenExTest, JoinsTheEntityManagerWhenMade)
{
    auto* fresh = new CScreenEx("fresh");
    const auto& pending = world.manager->GetPendingEntities();
    EXPECT_NE(std::find(pending.begin(), pending.end(), fresh), pending.end());
    world.Frame(0.0f);
    // The two lookups cover both stages: fresh was found while still pending, and screen was
    // merged by a frame.
    const auto& all = world.manager->GetEntities();
    EXPECT_NE(std::find(all.begin(), all.end(), screen), all.end());
}

TEST_F(ScreenExTest, FinishRunsOnce)
{
    screen->Finish();
    screen->Finish();
    EXPECT_EQ(screen->finishes, 1);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"finish inventory"}));
}

TEST_F(ScreenExTest, ClosingFinishesOnceAndFades)
{
    struct Case
    {
        bool finishedBefore;
    };
    // Closing must end the same way whether or not Finish came first: one OnFinish, one delegate
    // event and a running fade.
    for (const Case& c : std::vector<Case>{{false}, {true}})
    {
        SCOPED_TRACE(c.finishedBefore);
        auto* s = new CountingScreen("s");
        s->SetDelegate(&delegate);
        // The delegate is shared by the cases, so the events of the last one are dropped.
        delegate.events.clear();
        if (c.finishedBefore)
            s->Finish();
        s->ScreenDestroy();
        EXPECT_EQ(s->finishes, 1);
        EXPECT_TRUE(s->IsFadingOut());
        EXPECT_TRUE(s->IsDestroy());
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"finish s"}));
        // The destructor unhooks only the fixture's own screen, and s also outlives the delegate.
        s->SetDelegate(nullptr);
    }
}

TEST_F(ScreenExTest, ADestroyedScreenThatNeverFinishedSaysBothInOrder)
{
    // Destroy goes round ScreenDestroy and its fade, so nothing has finished the screen yet. The
    // delegate must still hear of the finish, and before the destruction.
    DeleteScreen();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"finish inventory", "destroy inventory"}));
}

TEST_F(ScreenExTest, TheTimerRunsUnlessPausedWhileTheFadesGoOn)
{
    int fired = 0;
    screen->GetTimer().Add([&] { ++fired; }, 0.1f, "test", false, 0.0f, -1.0f, false);
    screen->GetTimer().SetPaused(true);
    screen->SetOpacity(0.0f);
    screen->ScreenShow();
    // One second in all is far more than the delay of 0.1, so an unpaused timer would have fired.
    // The same second takes the opacity from 0 to 1.
    world.Frame(0.5f);
    world.Frame(0.5f);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 1.0f);
    screen->GetTimer().SetPaused(false);
    world.Frame(0.5f); // the delay runs out
    world.Frame(0.5f); // the action runs
    EXPECT_EQ(fired, 1);
}

TEST_F(ScreenExTest, AHiddenScreensTimerStandsStill)
{
    int fired = 0;
    screen->GetTimer().Add([&] { ++fired; }, 0.1f, "test", false, 0.0f, -1.0f, false);
    screen->ScreenHide();
    world.Frame(1.0f); // the fade ends: the screen pauses (the delay ran down meanwhile)
    // The action needs one more timer update after the delay has run out, and the paused screen no
    // longer gives it one.
    world.Frame(1.0f);
    world.Frame(1.0f);
    EXPECT_EQ(fired, 0);
}

TEST_F(ScreenExTest, ShowRunsOnShowThenFadesIn)
{
    screen->Show();
    EXPECT_EQ(screen->shows, 1);
    EXPECT_TRUE(screen->IsFadingIn());
}

TEST_F(ScreenExTest, CreateAnimationOfAMissingTextureStillGivesAnAttachedChild)
{
    Corvane::CAnimExEntity* e = screen->CreateAnimation("no/such/picture.png");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetParent(), screen);
    // A missing picture gives an animation of size 0 by 0, whereas an unknown resource name gives
    // an entity with no animation at all.
    ASSERT_NE(e->GetAnimation(), nullptr);
    EXPECT_FLOAT_EQ(e->GetAnimation()->GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(e->GetAnimation()->GetHeight(), 0.0f);
    const auto& pending = world.manager->GetPendingEntities();
    EXPECT_NE(std::find(pending.begin(), pending.end(), e), pending.end());
}

TEST_F(ScreenExTest, AnAnimationOutlivesItsScreenWhileAChildDetachedFromItShowsIt)
{
    Corvane::CAnimExEntity* e = screen->CreateAnimation("no/such/picture.png");
    world.Frame(0.0f);
    // No longer a child when the screen goes, the entity stays behind, and it has to own its
    // animation to go on drawing it.
    e->Detach();
    DeleteScreen();
    ASSERT_NE(e->GetAnimation(), nullptr);
    EXPECT_TRUE(e->OwnsAnimation());
    e->Render(); // still drawable
}

// The unknown name is told in both logs, naming it and the resource script.
TEST_F(ScreenExTest, CreateAnimationByRefOfAnUnknownNameGivesAnEmptyChild)
{
    testing_support::TempFolder folder;
    const std::string script = folder.Write("main.res", "; no animations\n");
    world.engine->resourceManager = new hgeResourceManager(script.c_str());
    // Drops whatever was logged up to here, because the log is compared as a whole below.
    world.hge.logLines.clear();
    Corvane::CAnimExEntity* e = screen->CreateAnimationByRef("NoSuchAnimation");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetParent(), screen);
    EXPECT_EQ(e->GetAnimation(), nullptr);
    const std::string told = "CreateAnimationByRef: no animation named NoSuchAnimation in " + script;
    EXPECT_EQ(world.hge.logLines, std::vector<std::string>{told});
    std::string html;
    ASSERT_TRUE(platform::os::ReadFile(Corvane::CHtmlLog::GetInstance().GetPath(), html));
    // The HTML log is a singleton and may hold entries from elsewhere, so it is searched, not
    // compared whole.
    EXPECT_NE(html.find(told), std::string::npos) << html;
}

TEST_F(ScreenExTest, AttachElementHandsOverAndAttaches)
{
    auto* e = new CEntity;
    screen->AttachElement(e);
    // Null is accepted and leaves the earlier attachment as it is.
    screen->AttachElement(nullptr);
    EXPECT_EQ(e->GetParent(), screen);
    world.Frame(0.0f);
    const auto& all = world.manager->GetEntities();
    EXPECT_NE(std::find(all.begin(), all.end(), e), all.end());
}

TEST_F(ScreenExTest, AttachElementOfAnEntityTheManagerOwnsOnlyAttachesIt)
{
    struct Case
    {
        const char* what;
        bool merged;
    };
    for (const Case& c : std::vector<Case>{{"pending", false}, {"merged", true}})
    {
        SCOPED_TRACE(c.what);
        auto* e = new CEntity;
        world.manager->AddEntity(e);
        if (c.merged)
            world.Frame(0.0f);
        screen->AttachElement(e);
        EXPECT_EQ(e->GetParent(), screen);
        world.Frame(0.0f);
        const auto& all = world.manager->GetEntities();
        // An element added to the manager a second time would be counted twice here.
        EXPECT_EQ(std::count(all.begin(), all.end(), e), 1);
    }
}

TEST_F(ScreenExTest, ButtonHoverReachesTheScripts)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // Each handler appends a sign and the name to one string, so a single comparison checks the
    // order, the number of calls and the argument.
    scripts.RunString(
        "FixtureLog = '' function ScreenButtonMouseEnter(n) FixtureLog = FixtureLog .. '+' .. n end "
        "function ScreenButtonMouseLeave(n) FixtureLog = FixtureLog .. '-' .. n end");
    screen->OnButtonMouseEnter("ok");
    screen->OnButtonMouseLeave("ok");
    screen->OnButtonPress("ok"); // nothing here
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["FixtureLog"]),
              "+ok-ok");
    scripts.RunString("FixtureLog = nil ScreenButtonMouseEnter = nil ScreenButtonMouseLeave = nil");
}

TEST_F(ScreenExTest, ScriptsBuildAndDriveScreens)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function Fixture(e) local s = CreateScreen() s:AttachElement(e) s:GetTimer():Clear() "
                      "s:Finish() return s end");
    auto* e = new CEntity;
    // The script's local variable ends with the call, but the screen belongs to the entity
    // manager, so the returned pointer can still be used.
    CScreenEx* made = scripts.CallFunction<CScreenEx*>("Fixture", static_cast<CEntity*>(e));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "");
    EXPECT_TRUE(made->IsFinished());
    EXPECT_EQ(e->GetParent(), made);
    scripts.RunString("Fixture = nil");
}

} // namespace
