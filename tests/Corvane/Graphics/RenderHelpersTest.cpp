/*
 * Calls the drawing helpers with a fake engine installed and compares the recorded quads and lines
 * with corners worked out by hand. The rectangle and quad helpers at the end are checked directly,
 * through their results.
 */
#include "Corvane/Graphics/RenderHelpers.h"

#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;
using testing_support::FakeHge;

namespace
{

class RenderHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override { hgeOverrideForTesting(&hge); }
    void TearDown() override { hgeOverrideForTesting(nullptr); }
    // The ASSERT leaves only this helper, not the calling test, and keeps a missing line from
    // being read out of bounds. The tolerance allows for rounding in transformed corners, while
    // the depth must match exactly.
    void ExpectLine(size_t i, float x1, float y1, float x2, float y2)
    {
        ASSERT_LT(i, hge.lines.size());
        const FakeHge::Line& l = hge.lines[i];
        EXPECT_NEAR(l.x1, x1, 1e-4f) << "line " << i;
        EXPECT_NEAR(l.y1, y1, 1e-4f) << "line " << i;
        EXPECT_NEAR(l.x2, x2, 1e-4f) << "line " << i;
        EXPECT_NEAR(l.y2, y2, 1e-4f) << "line " << i;
        EXPECT_EQ(l.z, 0.5f);
    }
    FakeHge hge;
};

// SRect takes position and size, so the right edge is 10 + 30 = 40 and the bottom 20 + 40 = 60.
// Vertices run clockwise from the top left, and the colour is the one used when the caller gives
// none.
TEST_F(RenderHelpersTest, FilledRect)
{
    RenderFilledRect(SRect(10, 20, 30, 40));
    ASSERT_EQ(hge.quads.size(), 1u);
    const hgeQuad& q = hge.quads[0];
    const float corners[4][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(q.v[i].x, corners[i][0]);
        EXPECT_EQ(q.v[i].y, corners[i][1]);
        EXPECT_EQ(q.v[i].z, 0.0f);
        EXPECT_EQ(q.v[i].col, 0xAA00000Fu);
    }
    EXPECT_EQ(q.tex, 0u);
    EXPECT_EQ(q.blend, 3);
}

// The plain outline draws top, bottom, left, right, while the transformed one walks around the
// corners. There (4, 2) turns into (-2, 4) and moves to (98, 4).
TEST_F(RenderHelpersTest, OutlinesAndCross)
{
    RenderRectOutline(SRect(1, 2, 10, 20), 0xFF00FF00);
    ExpectLine(0, 1, 2, 11, 2);
    ExpectLine(1, 1, 22, 11, 22);
    ExpectLine(2, 1, 2, 1, 22);
    ExpectLine(3, 11, 2, 11, 22);
    EXPECT_EQ(hge.lines[0].color, 0xFF00FF00u);

    hge.lines.clear();
    // A quarter turn: (x, y) -> (-y, x), then moved by (100, 0). Corners given in reverse order.
    RenderTransformedRectOutline(CMatrix2D(0, 1, -1, 0, 100, 0), hgeRect(4, 2, 0, 0), 0xFFFFFFFF);
    ExpectLine(0, 100, 0, 100, 4); // top-left (0,0) to top-right (4,0)
    ExpectLine(1, 100, 4, 98, 4);  // to bottom-right (4,2)
    ExpectLine(2, 98, 4, 98, 0);   // to bottom-left (0,2)
    ExpectLine(3, 98, 0, 100, 0);  // back to top-left

    hge.lines.clear();
    // The arms reach 10 units each way from the centre, along both diagonals.
    RenderCross(50, 60, 0xFFFF0000);
    ExpectLine(0, 40, 50, 60, 70);
    ExpectLine(1, 40, 70, 60, 50);
}

// Only x is reversed here, so left must be the smaller of 8 and 2 rather than simply x1.
TEST_F(RenderHelpersTest, CornerRectangles)
{
    const hgeRect r(8, 1, 2, 5);
    EXPECT_EQ(GetRectLeft(r), 2);
    EXPECT_EQ(GetRectTop(r), 1);
    EXPECT_EQ(GetRectRight(r), 8);
    EXPECT_EQ(GetRectBottom(r), 5);
    EXPECT_EQ(GetRectTopLeft(r), SPoint(2, 1));
    EXPECT_EQ(GetRectTopRight(r), SPoint(8, 1));
    EXPECT_EQ(GetRectBottomLeft(r), SPoint(2, 5));
    EXPECT_EQ(GetRectBottomRight(r), SPoint(8, 5));

    // The quad starts zeroed, so a vertex the helpers skipped would show up as 0; vertex 2 is the
    // bottom right.
    hgeQuad q{};
    SetQuadColor(0x12345678, q);
    SetQuadRect(SRect(0, 0, 2, 3), q);
    EXPECT_EQ(q.v[3].col, 0x12345678u);
    EXPECT_EQ(q.v[2].x, 2);
    EXPECT_EQ(q.v[2].y, 3);
}

} // namespace
