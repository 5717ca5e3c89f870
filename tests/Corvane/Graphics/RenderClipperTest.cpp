/*
 * Checks how a clipper stores a float rectangle and an enabled flag, and what it passes to the
 * engine, using the clip calls a fake records. BeginClip sends the rectangle cut to integers and
 * reports whether it did; EndClip sends an empty one to lift it. Both depend on the flag at the
 * moment they are called, so the order of set, begin, reset and end matters.
 */
#include "Corvane/Graphics/RenderClipper.h"

#include "Corvane/Core/ScriptManager.h"
#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Corvane::CRenderClipper;
using testing_support::FakeHge;

namespace
{

class RenderClipperTest : public ::testing::Test
{
protected:
    void SetUp() override { hgeOverrideForTesting(&hge); }
    void TearDown() override { hgeOverrideForTesting(nullptr); }
    FakeHge hge;
};

// Without a rectangle neither BeginClip nor EndClip may reach the engine. With one, the pair
// records two calls, and the second has zero size, which in HGE means the whole screen.
TEST_F(RenderClipperTest, SetBeginEnd)
{
    CRenderClipper clipper;
    EXPECT_FALSE(clipper.IsClippingEnabled());
    EXPECT_TRUE(clipper.GetClippingRect().IsClean());
    EXPECT_FALSE(clipper.BeginClip());
    clipper.EndClip();
    EXPECT_TRUE(hge.clips.empty());

    clipper.SetClippingRect(10.7f, -20.5f, 100.9f, 50.2f);
    EXPECT_TRUE(clipper.IsClippingEnabled());
    EXPECT_FALSE(clipper.GetClippingRect().IsClean());
    EXPECT_TRUE(clipper.BeginClip());
    clipper.EndClip();
    ASSERT_EQ(hge.clips.size(), 2u);
    // Truncated toward zero: x 10, y -20, width 100, height 50.
    EXPECT_EQ(hge.clips[0].x, 10);
    EXPECT_EQ(hge.clips[0].y, -20);
    EXPECT_EQ(hge.clips[0].w, 100);
    EXPECT_EQ(hge.clips[0].h, 50);
    EXPECT_EQ(hge.clips[1].w, 0);
    EXPECT_EQ(hge.clips[1].h, 0);
}

// Reset clears the flag but keeps the rectangle. EndClip then finds clipping disabled and sends
// nothing, so the single recorded call is the one from BeginClip.
TEST_F(RenderClipperTest, ResetBetweenBeginAndEndLeavesClippingInPlace)
{
    CRenderClipper clipper;
    clipper.SetClippingRect(0, 0, 5, 5);
    clipper.BeginClip();
    clipper.ResetClippingRect();
    clipper.EndClip();
    EXPECT_EQ(hge.clips.size(), 1u);
    EXPECT_FALSE(clipper.GetClippingRect().IsClean()); // the rectangle stays
}

// The rectangle is kept as corners, so position (1, 2) with size 3 by 4 gives x2 = 1 + 3 = 4 and
// y2 = 2 + 4 = 6. Assigning from an unset clipper also overwrites both parts, which switches the
// target off again.
TEST_F(RenderClipperTest, AssignCopiesFlagAndRectangle)
{
    CRenderClipper source, target;
    target.AssignClippingRect(nullptr); // nothing changes
    EXPECT_FALSE(target.IsClippingEnabled());
    source.SetClippingRect(1, 2, 3, 4);
    target.AssignClippingRect(&source);
    EXPECT_TRUE(target.IsClippingEnabled());
    EXPECT_EQ(target.GetClippingRect().x2, 4.0f);
    EXPECT_EQ(target.GetClippingRect().y2, 6.0f);
    CRenderClipper clean;
    target.AssignClippingRect(&clean);
    EXPECT_FALSE(target.IsClippingEnabled());
    EXPECT_TRUE(target.GetClippingRect().IsClean());
}

// Converting a float outside the int range is undefined in C++, so such a rectangle must be
// refused before the conversion. Floats just below 2^31 are 128 apart, which makes 2147483520 the
// last that fits. NaN fails every ordered comparison, so a test only for too small or too large
// would let it through.
TEST_F(RenderClipperTest, RectanglesOutsideTheIntegerRangeAreSkipped)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y, w, h;
        bool applied;
    };
    const Case cases[] = {
        {0, 0, 3e9f, 10, false},         // width overflows
        {-3e9f, 0, 10, 10, false},       // x overflows below
        {0, 0, 10, inf, false},          // not finite
        {nan, 0, 10, 10, false},         // not a number
        {0, 0, 2147483520.0f, 10, true}, // the largest float below 2^31
        {-2147483648.0f, 0, 1, 1, true}, // the smallest int32
        {0, 2147483648.0f, 1, 1, false}, // 2^31 does not fit
    };
    for (const Case& c : cases)
    {
        hge.clips.clear();
        // A new clipper and an emptied list keep the cases independent; EndClip is not called, so
        // an accepted rectangle leaves one record.
        CRenderClipper clipper;
        clipper.SetClippingRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(clipper.BeginClip(), c.applied) << c.x << " " << c.y << " " << c.w << " " << c.h;
        EXPECT_EQ(hge.clips.size(), c.applied ? 1u : 0u);
    }
}

} // namespace

namespace
{

// The script works on the C++ objects themselves. The other clipper takes its copy before the
// first is reset and stays enabled, which shows that the two share no state.
TEST_F(RenderClipperTest, ScriptClass)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function ClipperProbe(c, other)\n"
                      "  c:SetClippingRect(1, 2, 3, 4)\n"
                      "  other:AssignClippingRect(c)\n"
                      "  c:ResetClippingRect()\n"
                      "end\n");
    CRenderClipper clipper, other;
    scripts.CallFunction("ClipperProbe", &clipper, &other);
    EXPECT_FALSE(clipper.IsClippingEnabled());
    EXPECT_TRUE(other.IsClippingEnabled());
    EXPECT_EQ(other.GetClippingRect().y2, 6.0f);
}

} // namespace
