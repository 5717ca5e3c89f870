/*
 * Feeds frame times in milliseconds to FramePacer and checks its smoothed time and the extra delay
 * that Update returns. The filter keeps state between calls, so the order and number of updates
 * matter.
 */
#include "platform/hge/FramePacer.h"

#include <gtest/gtest.h>

using platform::hge::FramePacer;

TEST(FramePacerTest, SmoothsTowardsTheFrameTime)
{
    FramePacer pacer;
    // From nothing the filter moves by 5 % of the difference.
    EXPECT_EQ(pacer.Update(100.0f, 0), 5);
    EXPECT_FLOAT_EQ(pacer.Smoothed(), 5.0f);
    // Well above the smoothed time (and that above 15 ms) it moves by 40 %.
    for (int i = 0; i < 20; ++i)
        pacer.Update(100.0f, 0);
    const float before = pacer.Smoothed();
    ASSERT_GT(before, 15.0f);
    pacer.Update(before * 2.0f, 0);
    // The difference is before itself, so 40 % of it is added.
    EXPECT_NEAR(pacer.Smoothed(), before + 0.4f * before, 1e-3f);
    // Slightly below it barely moves.
    const float s = pacer.Smoothed();
    pacer.Update(s * 0.9f, 0);
    EXPECT_NEAR(pacer.Smoothed(), s - 0.001f * 0.1f * s, 1e-3f);
}

TEST(FramePacerTest, ExtraDelayIsWhatExceedsTheFixedDelta)
{
    FramePacer a, b;
    // Enough rounds for both filters to settle near 30 ms.
    for (int i = 0; i < 200; ++i)
    {
        a.Update(30.0f, 0);
        b.Update(30.0f, 20);
    }
    const int unlimited = a.Update(30.0f, 0);
    EXPECT_GE(unlimited, 29);
    EXPECT_LE(unlimited, 31);
    EXPECT_EQ(b.Update(30.0f, 20), unlimited - 20);
    FramePacer c;
    // The smoothed time is only 0.5 ms, below the fixed 20, and the delay stops at zero instead of
    // going negative.
    EXPECT_EQ(c.Update(10.0f, 20), 0);
}

TEST(FramePacerTest, FramesOfASecondAndMoreDoNotDivideByZero)
{
    FramePacer pacer;
    int extra = 0;
    for (int i = 0; i < 400; ++i)
        extra = pacer.Update(5000.0f, 0);
    EXPECT_GT(pacer.Smoothed(), 1000.0f);
    EXPECT_EQ(extra, int(pacer.Smoothed()));
}
