/*
 * Covers what this effector adds to keyed animation: a life-time window outside which the target
 * is hidden, and a delayed start. Both work on the same timeline as the keys, so each test steps
 * the clock by hand and reads the target after each step.
 */
#include "Corvane/Graphics/AnimationEffectorEx.h"

#include "Corvane/Core/EntityManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Corvane::CAnimationEffectorEx;
using OrvexFramework::CEntity;

TEST(AnimationEffectorExTest, LifeTimeShowsTheTargetOnlyInsideTheWindow)
{
    OrvexFramework::CEntityManager manager;
    CEntity target;
    CAnimationEffectorEx e;
    e.AttachTo(&target);
    e.SetKey(1, 0.0f, 0.0f);
    e.SetKey(1, 3.0f, 30.0f);
    e.SetLifeTime(1.0f, 2.0f);
    // The duration is the later of the last key and the window's end: 3 here, and 5 for the second
    // effector, whose window outlasts its key.
    EXPECT_FLOAT_EQ(e.GetAnimationTime(), 3.0f);
    e.PlayAt(0.0f);
    EXPECT_FALSE(target.IsVisible()); // time 0 lies outside [1, 2]
    // The updates land on 0.5, 1.0, 1.5, 2.0, 2.5 and 3.0 s. Both ends of the window count as
    // inside, so 1.0 and 2.0 are visible.
    const std::vector<bool> visible = {false, true, true, true, false, false};
    for (size_t i = 0; i < visible.size(); ++i)
    {
        e.Update(0.5f);
        EXPECT_EQ(target.IsVisible(), visible[i]) << "update " << i;
        EXPECT_EQ(target.IsInRenderList(), visible[i]) << "update " << i;
    }

    CAnimationEffectorEx longer;
    longer.SetKey(1, 3.0f, 1.0f);
    longer.SetLifeTime(1.0f, 5.0f);
    EXPECT_FLOAT_EQ(longer.GetAnimationTime(), 5.0f);
}

TEST(AnimationEffectorExTest, DelayHoldsTheTimelineThenPassesTheWholeStep)
{
    CEntity target;
    CAnimationEffectorEx e;
    e.AttachTo(&target);
    e.SetKey(1, 0.0f, 0.0f);
    e.SetKey(1, 1.0f, 100.0f);
    target.x = 50.0f;
    // The first key is written at once, replacing 50 with 0, although the clock stays at 0 until
    // the delay has run out.
    e.PlayAt(0.5f);
    EXPECT_FLOAT_EQ(target.x, 0.0f);
    EXPECT_FALSE(e.IsPaused());
    e.Update(0.25f);
    EXPECT_TRUE(e.IsDelayActive());
    EXPECT_FLOAT_EQ(e.GetCurrentTime(), 0.0f);
    e.Update(0.25f); // the delay runs out: the whole step counts
    EXPECT_FALSE(e.IsDelayActive());
    EXPECT_FLOAT_EQ(e.GetCurrentTime(), 0.25f);
    EXPECT_FLOAT_EQ(target.x, 25.0f);
}

TEST(AnimationEffectorExTest, PlayAtWithoutATargetOnlyRecordsTheDelay)
{
    CAnimationEffectorEx e;
    e.PlayAt(1.0f);
    EXPECT_TRUE(e.IsDelayActive());
    EXPECT_FLOAT_EQ(e.GetDelayRemaining(), 1.0f);
    EXPECT_TRUE(e.IsPaused());
}

TEST(AnimationEffectorExTest, RewindingAppliesTheWindow)
{
    OrvexFramework::CEntityManager manager;
    CEntity target;
    CAnimationEffectorEx e;
    e.AttachTo(&target);
    e.SetKey(1, 0.0f, 0.0f);
    e.SetKey(1, 2.0f, 20.0f);
    e.SetLifeTime(1.5f, 2.0f);
    e.SetToStart();
    EXPECT_FALSE(target.IsVisible());
    // The finish lies at 2.0 s, exactly on the window's closing edge, so the target shows again.
    e.SetToFinish();
    EXPECT_TRUE(target.IsVisible());
    EXPECT_FLOAT_EQ(target.x, 20.0f);
    EXPECT_TRUE(e.IsPaused());
}

} // namespace
