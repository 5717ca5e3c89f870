/*
 * Checks union, intersection and emptiness of rectangles stored as position and size. An empty
 * rectangle is neutral in both operations: the other one comes back unchanged.
 */
#include "Corvane/Core/Rect.h"

#include <gtest/gtest.h>

using Corvane::SRect;

TEST(RectTest, UnionAndIntersect)
{
    struct Case
    {
        const char* label;
        SRect a, b, unionResult, intersection;
    };
    const SRect none;
    // In "negative origin" x runs from -5 to -2 and from -4 to 6, so the union is 11 wide and the
    // overlap 2.
    const Case cases[] = {
        {"empty first", none, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"empty second", {1, 2, 3, 4}, none, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"both empty", none, none, none, none},
        {"overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}},
        {"touching edges", {0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 15, 10}, {10, 0, 0, 5}},
        {"apart", {0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 25, 25}, none},
        {"inside", {0, 0, 10, 10}, {2, 3, 1, 1}, {0, 0, 10, 10}, {2, 3, 1, 1}},
        {"negative origin", {-5, -5, 3, 3}, {-4, -3, 10, 1}, {-5, -5, 11, 3}, {-4, -3, 2, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SRect::Union(c.a, c.b), c.unionResult);
        EXPECT_EQ(SRect::Intersect(c.a, c.b), c.intersection);
        // Touching edges count as intersecting, because {10, 0, 0, 5} has no width but is not all
        // zero.
        EXPECT_EQ(SRect::Intersects(c.a, c.b), !c.intersection.IsEmpty());
    }
}

TEST(RectTest, EmptyOnlyWhenAllFieldsAreZero)
{
    EXPECT_TRUE(SRect().IsEmpty());
    EXPECT_FALSE(SRect(0, 0, 0, 1).IsEmpty());
    // A position without any size is still not empty.
    EXPECT_FALSE(SRect(1, 0, 0, 0).IsEmpty());
    const SRect r(1, 2, 3, 4);
    EXPECT_EQ(r.GetRight(), 4);
    EXPECT_EQ(r.GetBottom(), 6);
}
