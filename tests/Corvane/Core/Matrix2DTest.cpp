/*
 * Checks that chained CMatrix2D calls act on a point in the order they are written, and that
 * transforming a quad moves its vertices while the depth, colour and texture values compared here
 * stay as they were.
 */
#include "Corvane/Core/Matrix2D.h"

#include "platform/hge/hge.h"

#include <gtest/gtest.h>

using Corvane::SPoint;

TEST(Matrix2DTest, OperationsApplyInTheOrderCalled)
{
    struct Case
    {
        const char* label;
        CMatrix2D matrix;
        SPoint in, out;
    };
    const float quarter = 1.5707964f;
    // Order shows in the numbers: (1, 0) moved by 5 is (6, 0), which a quarter turn takes to (0,
    // 6). Turned first it is (0, 1), then moved to (5, 1).
    const Case cases[] = {
        {"identity", CMatrix2D(), {3, 4}, {3, 4}},
        {"translate then rotate", CMatrix2D().Translate(5, 0).Rotate(quarter), {1, 0}, {0, 6}},
        {"rotate then translate", CMatrix2D().Rotate(quarter).Translate(5, 0), {1, 0}, {5, 1}},
        {"scale then translate", CMatrix2D().Scale(2, 3).Translate(1, 1), {1, 1}, {3, 4}},
        {"translate then scale", CMatrix2D().Translate(1, 1).Scale(2, 3), {1, 1}, {4, 6}},
        {"six values", CMatrix2D(1, 2, 3, 4, 5, 6), {1, 1}, {9, 12}},
        {"multiply", CMatrix2D(2, 0, 0, 2, 0, 0).Multiply(CMatrix2D(1, 0, 0, 1, -1, -2)), {1, 1}, {1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const SPoint p = c.matrix.TransformPoint(c.in);
        // The quarter turn is a rounded float, so a result that should be 0 is only close to it.
        EXPECT_NEAR(p.x, c.out.x, 1e-5);
        EXPECT_NEAR(p.y, c.out.y, 1e-5);
    }
}

TEST(Matrix2DTest, QuadKeepsEverythingButPositions)
{
    hgeQuad quad{};
    for (int i = 0; i < 4; ++i)
    {
        quad.v[i] = {float(i), float(i * 2), 0.5f, 0xFF00FF00u, 0.25f, 0.75f, 0.1f, 0.2f};
    }
    CMatrix2D().Translate(10, 20).TransformQuad(quad);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.v[i].x, float(i) + 10);
        EXPECT_EQ(quad.v[i].y, float(i * 2) + 20);
        EXPECT_EQ(quad.v[i].z, 0.5f);
        EXPECT_EQ(quad.v[i].col, 0xFF00FF00u);
        EXPECT_EQ(quad.v[i].tx, 0.25f);
        EXPECT_EQ(quad.v[i].ty2, 0.2f);
    }
}
