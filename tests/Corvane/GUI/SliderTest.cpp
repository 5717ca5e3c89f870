/*
 * Checks how a slider turns the mouse position into a value, when it fires its action and what it
 * draws. MakeSlider builds a bar at a known place and runs a frame. The tests then call Drag
 * directly, or go through Press, Hold and Release so that the slider's own drag state decides.
 * Count tells how often the action "Clicked" fired, and the drawing tests read the recorded quads
 * and clip rectangles after Render.
 */
#include "Corvane/GUI/Slider.h"

#include "Corvane/Graphics/Animation.h"
#include "tests/support/GuiWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using Corvane::CSlider;

class SliderTest : public testing_support::GuiWorld
{
protected:
    SliderTest() : GuiWorld("SliderTest") {}

    // The bar (100, 50, 205, 20) with a knob of 5: 0 at x = 102.5, 1 at 302.5.
    CSlider* MakeSlider(bool horizontal = true)
    {
        CSlider* s = Corvane::CreateSlider();
        s->SetHorizontal(horizontal);
        if (horizontal)
            s->SetRect(0, 0, 205, 20);
        else
            s->SetRect(0, 0, 20, 205);
        // SetXY places the middle of the bar, so both forms have their upper left corner at (100,
        // 50).
        s->SetXY(horizontal ? 202.5f : 110.0f, horizontal ? 60.0f : 152.5f);
        s->SetAction("Clicked");
        Frame(); // joins the manager
        return s;
    }
};

// The knob's centre travels 205 - 5 = 200 pixels, so the value is (mouse - 102.5) / 200, held
// between 0 and 1: 202.5 gives 0.5 and 50 gives 0. An upright bar does the same with y, starting
// at 52.5.
TEST_F(SliderTest, TheMouseMapsOntoTheBarBetweenTheKnobsHalves)
{
    struct Case
    {
        bool horizontal;
        float mouse;
        float value;
    };
    const Case cases[] = {
        {true, 102.5f, 0.0f},  {true, 302.5f, 1.0f}, {true, 202.5f, 0.5f},
        {true, 50.0f, 0.0f},   {true, 400.0f, 1.0f}, {false, 52.5f, 0.0f},
        {false, 152.5f, 0.5f}, {false, 10.0f, 0.0f}, {false, 999.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.horizontal) + " " + std::to_string(c.mouse));
        CSlider* s = MakeSlider(c.horizontal);
        if (c.horizontal)
            Mouse(c.mouse, 60);
        else
            Mouse(110, c.mouse);
        s->Drag();
        EXPECT_FLOAT_EQ(s->GetValue(), c.value);
        s->Destroy();
        Frame();
    }
}

TEST_F(SliderTest, AContinuousDragFiresEveryFrameAndOnceMoreOnRelease)
{
    CSlider* s = MakeSlider();
    Mouse(102.5f, 60);
    Press(); // the press starts the drag; the first Drag is next frame
    EXPECT_TRUE(s->IsDragging());
    EXPECT_EQ(Count("Clicked"), 0);
    Mouse(202.5f, 60);
    Hold();
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_EQ(Count("Clicked"), 1);
    Mouse(900, 900); // far off the bar: still dragging, held at the end
    Hold();
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    EXPECT_EQ(Count("Clicked"), 2);
    Release(); // the drag's last step, then the release wherever the mouse is
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(Count("Clicked"), 4);
    // The drag is over, so a further frame adds nothing to the count.
    Hold();
    EXPECT_EQ(Count("Clicked"), 4);
}

// Until the release the dragged value is only shown: GetValue keeps 0.25 while GetShownValue is
// (202.5 - 102.5) / 200 = 0.5. The release stores it and fires once, where a continuous drag fires
// twice.
TEST_F(SliderTest, ANonContinuousDragSetsTheValueOnlyWhenLetGo)
{
    CSlider* s = MakeSlider();
    s->SetContinuous(false);
    s->SetValue(0.25f);
    Mouse(150, 60);
    Press();
    Mouse(202.5f, 60);
    Hold();
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(s->GetShownValue(), 0.5f); // the knob follows the mouse
    EXPECT_FLOAT_EQ(s->GetKnobCentre().x, 202.5f);
    EXPECT_EQ(Count("Clicked"), 0);
    Release();
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_EQ(Count("Clicked"), 1);
}

// A knob of 205 leaves a travel of 0. With the mouse at 202.5, exactly on the knob's centre, a
// plain division would be 0 by 0, which is NaN.
TEST_F(SliderTest, ABarNoLongerThanItsKnobGivesAnEndNotNaN)
{
    CSlider* s = MakeSlider();
    s->SetKnobSize(205);
    for (float x : {50.0f, 202.5f, 400.0f})
    {
        Mouse(x, 60);
        s->Drag();
        EXPECT_FALSE(std::isnan(s->GetValue())) << x;
        EXPECT_GE(s->GetValue(), 0.0f);
        EXPECT_LE(s->GetValue(), 1.0f);
    }
}

// SetValue does not limit the value as a drag does, so 1.5 puts the knob at 402.5 although the bar
// ends at 305.
TEST_F(SliderTest, SetValueIsStoredAsGivenWithoutAnAction)
{
    CSlider* s = MakeSlider();
    s->SetValue(1.5f);
    EXPECT_FLOAT_EQ(s->GetValue(), 1.5f);
    EXPECT_FLOAT_EQ(s->GetKnobCentre().x, 100 + 2.5f + 200 * 1.5f); // beyond the bar's end
    EXPECT_EQ(Count("Clicked"), 0);
    CSlider* v = MakeSlider(false);
    v->SetValue(0);
    EXPECT_FLOAT_EQ(v->GetKnobCentre().y, 50 + 2.5f); // 0 is at the top
}

TEST_F(SliderTest, TheNumbersShowOneFramePerStep)
{
    CSlider* s = MakeSlider();
    s->SetNumbersTexture(Picture("digits.png", 100, 10), 10, 10);
    ASSERT_NE(s->GetNumbersAnimation(), nullptr);
    EXPECT_EQ(s->GetNumbersAnimation()->GetFrames(), 10);
    EXPECT_FLOAT_EQ(s->GetNumbersAnimation()->GetWidth(), 10.0f);
    // The 100-wide picture gives frames 0 to 9, and values outside 0 to 1 show the frame at that
    // end. 1e30 does not fit an int, so it has to be limited before it becomes a frame number.
    const struct
    {
        float value;
        int frame;
    } cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.05f, 1}, {0.5f, 5}, {1.0f, 9}, {1.5f, 9}, {1e30f, 9}};
    for (const auto& c : cases)
    {
        s->SetValue(c.value);
        s->Render();
        EXPECT_EQ(s->GetNumbersAnimation()->GetFrame(), c.frame) << c.value;
    }
}

TEST_F(SliderTest, TheFillIsCutAtTheKnobAndTakesTheOpacity)
{
    CSlider* s = MakeSlider();
    s->SetBackgroundTexture(Picture("bar.png", 205, 20, 0x80FFFFFF));
    s->SetFillTexture(Picture("fill.png", 205, 20, 0xFFFFFFFF));
    s->SetKnobTexture(Picture("knob.png", 5, 20, 0xFFFFFFFF));
    s->SetValue(0.5f);
    s->SetOpacity(0.5f);
    hge().quads.clear();
    hge().clips.clear();
    s->Render();
    ASSERT_EQ(hge().quads.size(), 3u);
    ASSERT_EQ(hge().clips.size(), 2u);
    EXPECT_EQ(hge().clips[0].x, 100);
    EXPECT_EQ(hge().clips[0].y, 50);
    EXPECT_EQ(hge().clips[0].w, 102); // to the knob's centre, 202.5, truncated
    EXPECT_EQ(hge().clips[0].h, 20);
    EXPECT_EQ(hge().clips[1].w, 0); // clipping ends
    // The bar keeps its own colour; fill and knob get half their alpha for the draw.
    EXPECT_EQ(hge().quads[0].v[0].col >> 24, 0xFFu);
    EXPECT_EQ(hge().quads[1].v[0].col >> 24, 0x7Fu);
    EXPECT_EQ(hge().quads[2].v[0].col >> 24, 0x7Fu);
    EXPECT_FLOAT_EQ((hge().quads[2].v[0].x + hge().quads[2].v[1].x) / 2, 202.5f);
    // An alpha left at 0x7F would be halved again to 0x3F here. A Render adds bar, fill and knob,
    // so the second fill is quad 4.
    s->Render(); // the colours were put back: the same again
    EXPECT_EQ(hge().quads[4].v[0].col, hge().quads[1].v[0].col);
}

TEST_F(SliderTest, ScriptsMakeAndDriveSliders)
{
    scripts.RunString("function Fixture() local s = CreateSlider() s:SetValue(0.75) s:SetKnobSize(9) "
                      "s:SetContinuous(false) return s end");
    CSlider* s = scripts.CallFunction<CSlider*>("Fixture");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.75f);
    EXPECT_EQ(s->GetKnobSize(), 9);
    EXPECT_FALSE(s->IsContinuous());
    const auto& pending = world.manager->GetPendingEntities();
    EXPECT_NE(std::find(pending.begin(), pending.end(), s), pending.end());
    // tostring is needed because Lua cannot join a boolean or nil to a string; a null animation
    // arrives as nil.
    scripts.RunString(
        "function Fixture(s) return tostring(s:IsDragging()) .. tostring(s:GetNumbersAnimation()) "
        ".. s:GetKnobSize() end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", s), "falsenil9");
}

} // namespace
