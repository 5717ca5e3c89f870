/*
 * Checks how a screen fades and what that does to its children. ScreenShow starts a fade in,
 * ScreenHide and ScreenDestroy a fade out, and Update moves the opacity until the end is reached,
 * when a hidden screen pauses and a destroyed one is marked dead. Some tests call Update directly
 * to run the fade alone; those that need entities merged or deleted run world.Frame, so that the
 * manager takes part.
 */
#include "Corvane/Screens/ScreenEntity.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Runtime/Application.h"
#include "tests/support/ScreenWorld.h"

#include <gtest/gtest.h>

namespace
{

using Corvane::CScreenEntity;
using OrvexFramework::CEntity;

class ScreenEntityTest : public ::testing::Test
{
protected:
    ScreenEntityTest()
    {
        // The manager takes over the raw pointers and deletes the entities later, so the fixture
        // has no delete of its own.
        world.manager->AddEntity(screen);
        world.manager->AddEntity(child);
        child->AttachTo(screen);
        world.Frame(0.0f); // both join
    }

    testing_support::ScreenWorld world{"ScreenEntityTest"};
    CScreenEntity* screen = new CScreenEntity("menu");
    CEntity* child = new CEntity;
};

TEST_F(ScreenEntityTest, TakesItsNameAndStartsStill)
{
    EXPECT_EQ(screen->GetName(), "menu");
    EXPECT_FALSE(screen->IsFadingIn());
    EXPECT_FALSE(screen->IsFadingOut());
    EXPECT_FALSE(screen->IsDestroy());
    EXPECT_FLOAT_EQ(screen->GetFadeSpeedMultiplier(), 1.0f);
}

TEST_F(ScreenEntityTest, FadesInAtTheMultipliersRate)
{
    struct Case
    {
        float multiplier;
        std::vector<float> steps;
        float opacity;
        bool stillFading;
    };
    // The opacity grows from 0 by time step times multiplier: 1.0 * (0.25 + 0.25) = 0.5 is still
    // fading, 2.0 * 0.5 = 1.0 is done, and a step of 1.5 stops at 1.0.
    const std::vector<Case> cases = {
        {1.0f, {0.25f, 0.25f}, 0.5f, true}, {1.0f, {0.5f, 0.5f}, 1.0f, false}, {2.0f, {0.25f}, 0.5f, true},
        {2.0f, {0.5f}, 1.0f, false},        {1.0f, {1.5f}, 1.0f, false}, // clamped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.multiplier);
        // The cases share one screen, so each must start again from 0.
        screen->SetOpacity(0.0f);
        screen->SetFadeSpeedMultiplier(c.multiplier);
        screen->ScreenShow();
        for (float dt : c.steps)
            screen->Update(dt);
        EXPECT_FLOAT_EQ(screen->GetOpacity(), c.opacity);
        EXPECT_EQ(screen->IsFadingIn(), c.stillFading);
    }
}

TEST_F(ScreenEntityTest, HideFadesOutThenHidesAndPausesAlive)
{
    screen->ScreenHide();
    EXPECT_TRUE(child->IsPaused()); // children stop at once
    EXPECT_FALSE(screen->IsHidden());
    screen->Update(0.5f);
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0.5f);
    // Half faded, the screen is still drawn; it leaves the render list only when the opacity
    // reaches 0.
    EXPECT_TRUE(screen->IsInRenderList());
    screen->Update(0.5f);
    EXPECT_FALSE(screen->IsFadingOut());
    EXPECT_TRUE(screen->IsHidden());
    EXPECT_FALSE(screen->IsInRenderList());
    EXPECT_FALSE(child->IsInRenderList());
    EXPECT_TRUE(screen->IsPaused());
    EXPECT_TRUE(screen->IsAlive());
    EXPECT_FALSE(screen->IsDestroy());
}

TEST_F(ScreenEntityTest, DestroyMarksTheScreenAndItsChildrenOnceFaded)
{
    screen->ScreenDestroy();
    EXPECT_TRUE(screen->IsDestroy());
    // IsDestroy tells that the screen is on its way out, IsAlive that it has not been marked for
    // deletion yet. In between it can still be drawn fading.
    EXPECT_TRUE(screen->IsAlive());
    world.Frame(1.0f); // the manager runs the fade
    EXPECT_FALSE(screen->IsAlive());
    EXPECT_FALSE(child->IsAlive());
    // Counted after the fade frame, which marked both entities but left them in the list; the next
    // frame removes exactly these two.
    const size_t before = world.manager->GetEntities().size();
    world.Frame(0.0f);
    EXPECT_EQ(world.manager->GetEntities().size(), before - 2);
}

TEST_F(ScreenEntityTest, TheLaterOfHideAndShowWins)
{
    // Starting halfway shows that the fade in carries on from the present value: 0.5 + 0.25 =
    // 0.75.
    screen->SetOpacity(0.5f);
    screen->ScreenHide();
    screen->ScreenShow();
    EXPECT_TRUE(screen->IsFadingIn());
    EXPECT_FALSE(screen->IsFadingOut());
    EXPECT_FALSE(child->IsPaused());
    screen->Update(0.25f);
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0.75f);
}

TEST_F(ScreenEntityTest, ShowBringsAHiddenScreenBack)
{
    screen->ScreenHide();
    screen->Update(1.0f);
    // Without this, the checks below would also pass for a screen that had never been hidden.
    ASSERT_TRUE(screen->IsPaused());
    screen->ScreenShow();
    EXPECT_FALSE(screen->IsHidden());
    EXPECT_FALSE(screen->IsPaused());
    EXPECT_TRUE(screen->IsInRenderList());
    EXPECT_TRUE(child->IsInRenderList());
}

TEST_F(ScreenEntityTest, FadeReadsTheScreenOpacityUnderADimParent)
{
    auto* parent = new CEntity;
    world.manager->AddEntity(parent);
    parent->SetOpacity(0.5f);
    screen->AttachTo(parent);
    screen->ScreenShow();
    screen->Update(0.1f);
    // 0.5 * 1.0 + 0.1: the own opacity jumps to the screen value
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0.6f);
}

TEST_F(ScreenEntityTest, FocusFlagFollowsTheFocusStack)
{
    world.manager->SetFocusTo(screen);
    EXPECT_TRUE(screen->HasFocus());
    auto* other = new CScreenEntity("other");
    world.manager->AddEntity(other);
    world.manager->SetFocusTo(other);
    EXPECT_FALSE(screen->HasFocus());
    // The focus returns to the screen beneath without another SetFocusTo.
    world.manager->ReleaseFocus(other);
    EXPECT_TRUE(screen->HasFocus());
}

// A type of its own, so that the test hook below can tell a movie from a plain entity by
// dynamic_cast.
class MovieLike : public CEntity
{
};

TEST_F(ScreenEntityTest, StopAndGoReachTheMoviesDirectlyUnderTheScreen)
{
    // The hook is static and would go on answering in later tests, so it is set back to null at
    // the end.
    Corvane::CApplication::SetMovieEntityTest([](const CEntity* e)
                                              { return dynamic_cast<const MovieLike*>(e) != nullptr; });
    auto* movie = new MovieLike;
    world.manager->AddEntity(movie);
    movie->AttachTo(screen);
    screen->Stop();
    EXPECT_TRUE(screen->IsPaused());
    EXPECT_TRUE(child->IsPaused()); // through its paused ancestor only
    // Detaching removes the paused ancestor, so a pause still seen here is the movie's own. It is
    // attached again afterwards so that Go can reach it.
    movie->Detach();
    EXPECT_TRUE(movie->IsPaused()); // paused itself
    movie->AttachTo(screen);
    screen->Go();
    EXPECT_FALSE(child->IsPaused());
    EXPECT_FALSE(movie->IsPaused());
    Corvane::CApplication::SetMovieEntityTest(nullptr);
}

TEST_F(ScreenEntityTest, ScriptsReachTheScreenOperations)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString(
        "function Fixture(s) s:SetFadeSpeedMultiplier(4) s:ScreenDestroy() "
        "return s:GetName() .. ',' .. s:GetFadeSpeedMultiplier() .. ',' .. tostring(s:IsDestroy()) end");
    // The script sets 4 before reading it back, so the result cannot be the default of 1.
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", screen), "menu,4,true");
    scripts.RunString("Fixture = nil");
}

} // namespace
