/*
 * Checks rotation of a point about a centre, equality and the empty test, which holds when both
 * coordinates are zero.
 */
#include "Corvane/Core/Point.h"

#include <gtest/gtest.h>

using Corvane::SPoint;

TEST(PointTest, RotateAroundACentre)
{
    struct Case
    {
        SPoint point, centre;
        float angle;
        SPoint expected;
    };
    const float quarter = 1.5707964f;
    // Turning (3, 2) about (2, 2) rotates the offset (1, 0) to (0, 1), giving (2, 3). A point
    // equal to its centre stays put at any angle.
    const Case cases[] = {
        {{1, 0}, {0, 0}, quarter, {0, 1}},     {{3, 2}, {2, 2}, quarter, {2, 3}},
        {{3, 2}, {2, 2}, 2 * quarter, {1, 2}}, {{5, 5}, {5, 5}, 1.0f, {5, 5}},
        {{2, 0}, {0, 0}, 0.0f, {2, 0}},
    };
    for (const Case& c : cases)
    {
        // RotateAround changes its first argument, so the constant case is copied.
        SPoint p = c.point;
        SPoint::RotateAround(p, c.centre, c.angle);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5);
    }
}

TEST(PointTest, EqualityAndEmptiness)
{
    EXPECT_TRUE(SPoint().IsEmpty());
    EXPECT_FALSE(SPoint(0, 1).IsEmpty());
    EXPECT_EQ(SPoint(1, 2), SPoint(1, 2));
    EXPECT_NE(SPoint(1, 2), SPoint(2, 1));
}
