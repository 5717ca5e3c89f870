/*
 * Checks how hgeRect grows around points and how it answers point and overlap questions. The
 * growth test takes one rectangle through a fixed sequence in which each step builds on the
 * corners left by the last.
 */
#include "platform/helpers/hgeRect.h"

#include <gtest/gtest.h>

TEST(hgeRectTest, CleanRectangleGrowsFromItsFirstPoint)
{
    hgeRect r;
    EXPECT_TRUE(r.IsClean());
    r.Encapsulate(5, 7);
    EXPECT_FALSE(r.IsClean());
    EXPECT_FLOAT_EQ(r.x1, 5);
    EXPECT_FLOAT_EQ(r.x2, 5);
    r.Encapsulate(-1, 10);
    r.Encapsulate(3, 2);
    EXPECT_FLOAT_EQ(r.x1, -1);
    EXPECT_FLOAT_EQ(r.y1, 2);
    EXPECT_FLOAT_EQ(r.x2, 5);
    EXPECT_FLOAT_EQ(r.y2, 10);
    r.Clear();
    r.Encapsulate(100, 100);
    EXPECT_FLOAT_EQ(r.x1, 100) << "a cleared rectangle forgets its old corners";

    hgeRect square;
    square.SetRadius(10, 10, 2);
    EXPECT_FLOAT_EQ(square.x1, 8);
    EXPECT_FLOAT_EQ(square.y2, 12);
}

TEST(hgeRectTest, PointsAndOverlaps)
{
    const hgeRect r(0, 0, 10, 5);
    struct Point
    {
        float x, y;
        bool inside;
    };
    // The left and top edges belong to the rectangle, the right and bottom ones do not: (0, 0) is
    // inside, while x = 10 or y = 5 is outside.
    for (Point p : {Point{0, 0, true}, Point{9.9f, 4.9f, true}, Point{10, 2, false}, Point{5, 5, false},
                    Point{-0.1f, 1, false}})
        EXPECT_EQ(r.TestPoint(p.x, p.y), p.inside) << p.x << "," << p.y;

    const hgeRect overlapping(9, 4, 20, 20), touching(10, 0, 20, 5), apart(-5, -5, -1, -1);
    EXPECT_TRUE(r.Intersect(&overlapping));
    EXPECT_FALSE(r.Intersect(&touching));
    EXPECT_FALSE(r.Intersect(&apart));
    EXPECT_FALSE(r.Intersect(nullptr));
}
