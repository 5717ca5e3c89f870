/*
 * Drives a check box through simulated mouse input, direct calls and scripts, and checks its
 * state, its action count and the quad it draws. The fixture hands out a box that has already been
 * through a frame, so a test can go straight to moving the mouse, pressing and releasing. The
 * state flips on a release over the box, the action fires with it if the box is enabled, and
 * rendering picks its picture by that state.
 */
#include "Corvane/GUI/CheckBox.h"

#include "Corvane/Graphics/Animation.h"
#include "tests/support/GuiWorld.h"

#include <gtest/gtest.h>

namespace
{

using Corvane::CCheckBox;

class CheckBoxTest : public testing_support::GuiWorld
{
protected:
    CheckBoxTest() : GuiWorld("CheckBoxTest") {}

    // A 20 x 20 box around (50, 50).
    CCheckBox* MakeBox()
    {
        // SetXY centres the rectangle on the position, so the box spans 40 to 60 both ways. It is
        // set up fully before its first frame.
        CCheckBox* b = Corvane::CreateCheckBox();
        b->SetRect(0, 0, 20, 20);
        b->SetXY(50, 50);
        b->SetAction("Clicked");
        Frame();
        return b;
    }
};

TEST_F(CheckBoxTest, AClickTogglesAndFires)
{
    // A release at 55 is still inside the box, one at 90 is past its edge at 60. Disabling blocks
    // the action but not the toggle, hence state 1 with 0 actions in the last row.
    struct Case
    {
        const char* what;
        bool enabled;
        float releaseX;
        int state;
        int actions;
    };
    const Case cases[] = {
        {"a click", true, 55, 1, 1},
        {"released outside", true, 90, 0, 0},
        {"a click while disabled", false, 55, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scripts.RunString("GuiCount = {}");
        CCheckBox* b = MakeBox();
        b->SetEnabled(c.enabled);
        Mouse(50, 50);
        Press();
        EXPECT_EQ(b->GetState(), 0); // a press does nothing
        Mouse(c.releaseX, 50);
        Release();
        EXPECT_EQ(b->GetState(), c.state);
        EXPECT_EQ(Count("Clicked"), c.actions);
        b->Destroy();
        Frame();
    }
}

TEST_F(CheckBoxTest, ASecondClickTurnsItOffAgain)
{
    CCheckBox* b = MakeBox();
    b->SetState(7); // anything but 0 is on
    Mouse(50, 50);
    Press();
    Release();
    EXPECT_EQ(b->GetState(), 0);
    Press();
    Release();
    // Turning on again gives 1, not the 7 set earlier, and both directions fire the action.
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_EQ(Count("Clicked"), 2);
}

TEST_F(CheckBoxTest, ThePictureOfTheStateIsStretchedOverTheRectangle)
{
    struct Case
    {
        const char* what;
        int state;
        bool hasOn;
        // Opacity 0.5 fades only the on picture: alpha 0xFF becomes 0x7F, as 127.5 is cut to 127.
        // The off picture keeps its full alpha, even when it stands in for a missing on picture.
        DWORD colour; // of the quad drawn
    };
    const Case cases[] = {
        {"on, with opacity", 1, true, 0x7F00FF00},
        {"off, its own colour", 0, true, 0xFFFF0000},
        {"on without an on picture", 1, false, 0xFFFF0000},
    };
    const std::string on = Picture("on.png", 8, 8);
    const std::string off = Picture("off.png", 8, 8);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCheckBox* b = MakeBox();
        if (c.hasOn)
        {
            b->SetOnTexture(on);
            b->GetOnSprite()->SetColor(0xFF00FF00);
        }
        b->SetOffTexture(off);
        b->GetOffSprite()->SetColor(0xFFFF0000);
        b->SetOpacity(0.5f);
        b->SetState(c.state);
        // Earlier quads are dropped, so the one counted below comes from this Render.
        hge().quads.clear();
        b->Render();
        ASSERT_EQ(hge().quads.size(), 1u);
        EXPECT_EQ(hge().quads[0].v[0].col, c.colour);
        EXPECT_FLOAT_EQ(hge().quads[0].v[0].x, 40);
        EXPECT_FLOAT_EQ(hge().quads[0].v[2].x, 60);
        EXPECT_FLOAT_EQ(hge().quads[0].v[2].y, 60);
        if (c.hasOn)
        {
            EXPECT_EQ(b->GetOnSprite()->GetColor(3), 0xFF00FF00u); // put back
        }
        b->Destroy();
        Frame();
    }
}

TEST_F(CheckBoxTest, ScriptsMakeAndReadCheckBoxes)
{
    scripts.RunString("function Fixture() local b = CreateCheckBox() b:SetState(1) b:SetTag(4) return b end");
    CCheckBox* b = scripts.CallFunction<CCheckBox*>("Fixture");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_EQ(b->GetTag(), 4);
    scripts.RunString("function Fixture(b) b:SetOnTexture('none.png') b:SetOffTexture('none.png') "
                      "return b:GetState() end");
    EXPECT_EQ(scripts.CallFunction<int>("Fixture", b), 1);
}

} // namespace
