/*
 * Drives an effector that moves, turns, fades and scales a target entity from keys of time and
 * value on numbered channels. Play writes the starting values, Update advances the clock and
 * writes the values for the new time, and the mode decides what happens at the end. The table
 * tests build a new effector for each row, so no clock, key or mode carries over from one row to
 * the next. The fixture also offers one effector already attached to a counting target.
 */
#include "Corvane/Graphics/AnimationEffector.h"

#include "Corvane/Core/HtmlLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using OrvexFramework::CAnimationEffector;
using OrvexFramework::CEntity;
using Key = CAnimationEffector::SKey;

// Counts the move and scale notifications and still passes them to the base class, so the entity
// otherwise behaves as usual.
class CountingEntity : public CEntity
{
public:
    void OnMove() override
    {
        ++moves;
        CEntity::OnMove();
    }
    void OnScale() override
    {
        ++scales;
        CEntity::OnScale();
    }
    int moves = 0;
    int scales = 0;
};

class AnimationEffectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty machine description replaces the real one, and log lines go to the temporary
        // folder.
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html");
        effector.AttachTo(&target);
    }
    void Keys(int channel, const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
            effector.SetKey(channel, k.time, k.value);
    }

    testing_support::TempFolder folder;
    // Declared before the effector and therefore destroyed after it, so the effector never
    // outlives the target it is attached to.
    CountingEntity target;
    CAnimationEffector effector;
};

TEST_F(AnimationEffectorTest, NewEffectorIsPausedInvisibleAndActive)
{
    CAnimationEffector e;
    EXPECT_TRUE(e.IsPaused());
    EXPECT_FALSE(e.IsVisible());
    EXPECT_FALSE(e.IsActive()); // paused
    // Mode 2 is the one that stops at the last key; EndModes shows it beside the others.
    EXPECT_EQ(e.GetMode(), 2);
    EXPECT_FALSE(e.IsDestroysOnEnd());
    EXPECT_TRUE(e.IsSmoothMode(1));
}

TEST_F(AnimationEffectorTest, InterpolatesOrHoldsBetweenKeys)
{
    struct Case
    {
        bool smooth;
        std::vector<float> steps;
        // Expected x after the steps. With smoothing, 0.5 s and 0.25 s give 75. Without it, x
        // stays at 0 until the clock reaches the key at 1 s and then jumps to 100.
        float x;
    } cases[] = {
        {true, {0.25f}, 25.0f}, {true, {0.5f, 0.25f}, 75.0f}, {true, {1.0f}, 100.0f},
        {false, {0.25f}, 0.0f}, {false, {0.5f, 0.25f}, 0.0f}, {false, {0.5f, 0.5f}, 100.0f},
        {true, {}, 0.0f}, // Play alone shows the first key
    };
    for (const Case& c : cases)
    {
        CEntity t;
        CAnimationEffector e;
        e.AttachTo(&t);
        e.SetKey(1, 0.0f, 0.0f);
        e.SetKey(1, 1.0f, 100.0f);
        e.SetSmoothMode(1, c.smooth);
        // No key has the value -1, so the row without steps proves that Play itself writes the 0.
        t.x = -1.0f;
        e.Play();
        EXPECT_FALSE(e.IsPaused());
        for (float dt : c.steps)
            e.Update(dt);
        EXPECT_FLOAT_EQ(t.x, c.x) << c.smooth << " after " << c.steps.size() << " steps";
    }
}

TEST_F(AnimationEffectorTest, EachChannelWritesItsTargetValue)
{
    struct Case
    {
        int channel;
        float value;
        // Channel 1 writes x, 2 y, 3 the angle, 4 the opacity, 5 both scales, 6 scaleX and 7
        // scaleY. Opacity is limited to 0..1, so 2 becomes 1 and -1 becomes 0. Channels 0 and 8
        // lie outside the range and change nothing.
        float x, y, angle, opacity, scaleX, scaleY;
        // Expected notifications. Channel 5 changes two scale values but reports once; angle and
        // opacity cause neither call.
        int moves, scales;
    } cases[] = {
        {1, 7.0f, 7.0f, 0, 0, 1, 1, 1, 1, 0},  {2, 7.0f, 0, 7.0f, 0, 1, 1, 1, 1, 0},
        {3, 0.5f, 0, 0, 0.5f, 1, 1, 1, 0, 0},  {4, 2.0f, 0, 0, 0, 1.0f, 1, 1, 0, 0},
        {4, -1.0f, 0, 0, 0, 0.0f, 1, 1, 0, 0}, {5, 3.0f, 0, 0, 0, 1, 3.0f, 3.0f, 0, 1},
        {6, 3.0f, 0, 0, 0, 1, 3.0f, 1, 0, 1},  {7, 3.0f, 0, 0, 0, 1, 1, 3.0f, 0, 1},
        {0, 3.0f, 0, 0, 0, 1, 1, 1, 0, 0},     {8, 3.0f, 0, 0, 0, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        CountingEntity t;
        CAnimationEffector e;
        e.AttachTo(&t);
        e.SetKey(c.channel, 0.0f, c.value);
        e.Play(); // SetToStart writes the first key
        EXPECT_FLOAT_EQ(t.x, c.x) << c.channel;
        EXPECT_FLOAT_EQ(t.y, c.y) << c.channel;
        EXPECT_FLOAT_EQ(t.angle, c.angle) << c.channel;
        EXPECT_FLOAT_EQ(t.opacity, c.opacity) << c.channel;
        EXPECT_FLOAT_EQ(t.scaleX, c.scaleX) << c.channel;
        EXPECT_FLOAT_EQ(t.scaleY, c.scaleY) << c.channel;
        EXPECT_EQ(t.moves, c.moves) << c.channel;
        EXPECT_EQ(t.scales, c.scales) << c.channel;
    }
}

TEST_F(AnimationEffectorTest, ChannelIsUntouchedBeforeItsFirstKey)
{
    Keys(1, {{0.5f, 10.0f}, {1.0f, 20.0f}});
    effector.Play();
    // Play writes the first key's value at once, although that key lies at 0.5 s.
    EXPECT_FLOAT_EQ(target.x, 10.0f);
    // A marker value: at 0.25 s the clock is still before the first key, so the update must leave
    // it alone. At 0.75 s the clock is halfway between the keys, which gives 15.
    target.x = 99.0f;
    effector.Update(0.25f);
    EXPECT_FLOAT_EQ(target.x, 99.0f);
    effector.Update(0.5f); // t = 0.75
    EXPECT_FLOAT_EQ(target.x, 15.0f);
}

TEST_F(AnimationEffectorTest, OneKeyPerUpdateAndTheLastValueAtTheEnd)
{
    Keys(1, {{0, 0}, {1, 10}, {2, 20}, {3, 30}});
    effector.Play();
    // The clock is now at 2.5 s, but an update steps over one key at most and writes that key's
    // value, 10, rather than the interpolated 25. The following update catches up by one more key
    // and writes 20.
    effector.Update(2.5f);
    EXPECT_FLOAT_EQ(target.x, 10.0f); // only one key passed
    EXPECT_EQ(effector.GetKeyIndex(1), 1);
    effector.Update(0.25f);
    EXPECT_FLOAT_EQ(target.x, 20.0f);

    CEntity other;
    CAnimationEffector jump;
    jump.AttachTo(&other);
    for (float t : {0.0f, 1.0f, 2.0f, 3.0f})
        jump.SetKey(1, t, t * 10.0f);
    jump.Play();
    // Running past the end skips the key-by-key catching up: the last value is written, the
    // effector pauses and the clock is cut back from 5 to 3.
    jump.Update(5.0f);
    EXPECT_FLOAT_EQ(other.x, 30.0f);
    EXPECT_TRUE(jump.IsPaused());
    EXPECT_FLOAT_EQ(jump.GetCurrentTime(), 3.0f);
}

TEST_F(AnimationEffectorTest, SortKeysFoldsNegativeTimesIntoTimeZero)
{
    struct Case
    {
        // Where keys lie on both sides of zero, the value at time 0 is interpolated from the last
        // negative key and the first later one: from (-2, 9) and (2, 49) it is 9 + 40 * 0.5 = 29.
        // A key already at 0 wins, and the negative ones are just dropped.
        std::vector<Key> keys, sorted;
    } cases[] = {
        {{{-1, 0}, {1, 100}}, {{0, 50}, {1, 100}}},
        {{{1, 100}, {-1, 0}}, {{0, 50}, {1, 100}}},
        {{{-2, 5}, {-1, 0}, {0, 7}, {1, 100}}, {{0, 7}, {1, 100}}},
        {{{-3, 0}, {-2, 9}, {2, 49}}, {{0, 29}, {2, 49}}},
        {{{-2, 1}, {-1, 2}}, {{-2, 1}, {-1, 2}}}, // no key at 0 or later: kept
        {{{2, 1}, {0.5f, 2}, {1, 3}}, {{0.5f, 2}, {1, 3}, {2, 1}}},
    };
    for (const Case& c : cases)
    {
        CAnimationEffector e;
        for (const Key& k : c.keys)
            e.SetKey(1, k.time, k.value);
        // SetKey accepts keys in any of these orders, negative times included; the folding and the
        // final order are checked after this call.
        e.SortKeys();
        const std::vector<Key>& keys = e.GetKeys(1);
        ASSERT_EQ(keys.size(), c.sorted.size());
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_FLOAT_EQ(keys[i].time, c.sorted[i].time) << i;
            EXPECT_FLOAT_EQ(keys[i].value, c.sorted[i].value) << i;
        }
    }
}

TEST_F(AnimationEffectorTest, KeyAtAnExistingTimeReplacesItAndBadKeysAreIgnored)
{
    effector.SetKey(1, 1.0f, 5.0f);
    effector.SetKey(1, 1.0f, 6.0f);
    ASSERT_EQ(effector.GetKeys(1).size(), 1u);
    EXPECT_FLOAT_EQ(effector.GetKeys(1)[0].value, 6.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A time or value that is not finite and a channel outside 1..7 are refused without touching
    // the existing keys.
    effector.SetKey(1, nan, 1.0f);
    effector.SetKey(1, 2.0f, nan);
    effector.SetKey(2, inf, 1.0f);
    effector.SetKey(0, 4.0f, 1.0f);
    effector.SetKey(8, 4.0f, 1.0f);
    EXPECT_EQ(effector.GetKeys(1).size(), 1u);
    EXPECT_TRUE(effector.GetKeys(2).empty());
    // The refused keys at 4 s must not have lengthened the animation either; it still ends at the
    // valid key at 1 s.
    EXPECT_FLOAT_EQ(effector.GetAnimationTime(), 1.0f);
    effector.SetAnimationTime(nan);
    EXPECT_FLOAT_EQ(effector.GetAnimationTime(), 1.0f);
}

TEST_F(AnimationEffectorTest, EndModes)
{
    struct Case
    {
        int mode;
        // The end is handled by the update after the one that lands on it. In mode 8 the second
        // update reaches 10 at exactly 1 s, the third stays at 10 and turns the direction round,
        // and the fourth goes back to 5.
        std::vector<float> xs; // after each update of 0.5 s
        // The mode itself changes when the direction turns: 8 becomes 9 and later 8 again. Mode 12
        // turns into 9 at its first end and from then on runs like mode 8.
        std::vector<int> modes;
        bool pausedAtEnd;
    } cases[] = {
        {2, {5, 10, 10, 10}, {2, 2, 2, 2}, true},
        {4, {5, 10, 0, 5, 10, 0}, {4, 4, 4, 4, 4, 4}, false},
        {8, {5, 10, 10, 5, 0, 0, 5, 10, 10}, {8, 8, 9, 9, 9, 8, 8, 8, 9}, false},
        {12, {5, 10, 10, 5, 0, 0, 5}, {12, 12, 9, 9, 9, 8, 8}, false},
        {5, {5, 0, 10, 5, 0, 10}, {5, 5, 5, 5, 5, 5}, false}, // backwards, looping
    };
    for (const Case& c : cases)
    {
        CEntity t;
        CAnimationEffector e;
        e.AttachTo(&t);
        e.SetKey(1, 0.0f, 0.0f);
        e.SetKey(1, 1.0f, 10.0f);
        e.SetMode(c.mode);
        e.Play();
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            e.Update(0.5f);
            EXPECT_FLOAT_EQ(t.x, c.xs[i]) << "mode " << c.mode << " update " << i;
            EXPECT_EQ(e.GetMode(), c.modes[i]) << "mode " << c.mode << " update " << i;
        }
        EXPECT_EQ(e.IsPaused(), c.pausedAtEnd) << c.mode;
    }
}

TEST_F(AnimationEffectorTest, BackwardsWithDestroysOnEnd)
{
    Keys(1, {{0, 0}, {1, 10}});
    Keys(5, {{0, 1}, {1, 2}});
    // Playing backwards starts at the last key, so Play writes 10 and sets the clock to the full
    // length of 1 s.
    effector.SetMode(CAnimationEffector::kBackwards);
    effector.SetDestroysOnEnd(true);
    effector.Play();
    EXPECT_FLOAT_EQ(target.x, 10.0f);
    EXPECT_FLOAT_EQ(target.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(effector.GetCurrentTime(), 1.0f);
    effector.Update(0.5f);
    EXPECT_FLOAT_EQ(target.x, 5.0f);
    effector.Update(0.5f);
    // The update before this one reached time 0; this one goes past it, which triggers the end.
    effector.Update(0.5f);
    EXPECT_FLOAT_EQ(target.x, 0.0f);
    EXPECT_FLOAT_EQ(target.scaleY, 1.0f);
    EXPECT_TRUE(effector.IsPaused());
    // The effector is a fixture member, so here its destruction shows as the cleared alive flag.
    EXPECT_FALSE(effector.IsAlive());
    EXPECT_FLOAT_EQ(effector.GetCurrentTime(), 0.0f);
}

TEST_F(AnimationEffectorTest, EraseAllKeysKeepsTheDuration)
{
    Keys(1, {{0, 0}, {3, 30}});
    effector.EraseAllKeys();
    EXPECT_TRUE(effector.GetKeys(1).empty());
    Keys(1, {{0, 0}, {1, 10}});
    // The new keys end at 1 s, but the length of 3 s from the erased ones remains. At 2 s the last
    // value is therefore held while the effector is still running, and it pauses once the clock
    // passes 3 s.
    EXPECT_FLOAT_EQ(effector.GetAnimationTime(), 3.0f);
    effector.Play();
    effector.Update(2.0f);
    EXPECT_FLOAT_EQ(target.x, 10.0f);
    EXPECT_FALSE(effector.IsPaused());
    effector.Update(1.5f);
    EXPECT_TRUE(effector.IsPaused());
}

TEST_F(AnimationEffectorTest, WithoutATargetNothingHappens)
{
    CAnimationEffector e;
    e.SetKey(1, 0.0f, 5.0f);
    e.SetKey(1, 1.0f, 6.0f);
    e.Play();
    // With nothing attached, neither Play nor Resume takes the effector out of its pause, and so
    // Update does not move the clock.
    EXPECT_TRUE(e.IsPaused());
    e.Resume();
    EXPECT_TRUE(e.IsPaused());
    e.Update(0.5f);
    EXPECT_FLOAT_EQ(e.GetCurrentTime(), 0.0f);
}

TEST_F(AnimationEffectorTest, SettingTheClockCarriesOnFromTheRightKeys)
{
    struct Case
    {
        int mode;
        float at;
        float x; // after SetCurrentTime and an update of 0
    } cases[] = {
        {0, 0.5f, 5.0f}, {0, 1.5f, 15.0f}, {0, 2.0f, 20.0f},
        {1, 0.5f, 5.0f}, {1, 1.5f, 15.0f}, {1, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        CEntity t;
        CAnimationEffector e;
        e.AttachTo(&t);
        for (float k : {0.0f, 1.0f, 2.0f})
            e.SetKey(1, k, k * 10.0f);
        e.SetMode(c.mode);
        e.Play();
        e.Update(0.75f);
        e.Update(0.75f);
        e.Update(0.75f); // at the end: stopped
        // Moving the clock must also find the matching keys again, since the run has left the
        // effector at its last one. At 1.5 s the value lies between 10 and 20, giving 15 in both
        // directions.
        e.SetCurrentTime(c.at);
        e.Go();
        // An update of no time still writes the values for the current clock.
        e.Update(0.0f);
        EXPECT_FLOAT_EQ(t.x, c.x) << c.mode << " at " << c.at;
    }
}

TEST_F(AnimationEffectorTest, ResumeGoesOnFromTheCurrentTime)
{
    Keys(1, {{0, 0}, {1, 10}});
    effector.Play();
    effector.Update(0.5f);
    // Stop keeps the clock at 0.5 s, so after Resume another 0.25 s leads to 0.75 s and 7.5; Play
    // would have started again from the first key.
    effector.Stop();
    effector.Resume();
    EXPECT_FALSE(effector.IsPaused());
    effector.Update(0.25f);
    EXPECT_FLOAT_EQ(target.x, 7.5f);
}

} // namespace
