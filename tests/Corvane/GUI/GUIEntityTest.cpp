/*
 * Checks how plain GUI entities test points, follow the mouse and report presses of both buttons.
 * Entities join the world through its manager, the tests move the mouse and run frames, and the
 * log of calls is compared in order. Unlike the controls, an entity ends a press only on a key-up,
 * wherever the mouse is, and its far edges lie outside.
 */
#include "Corvane/GUI/GUIEntity.h"

#include "tests/support/GuiWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using OrvexFramework::CGUIEntity;

// The overrides only log and do not call the base class, so the hover and press state tested below
// does not depend on them.
class RecordingEntity : public CGUIEntity
{
public:
    // A w x h rectangle around (x, y).
    RecordingEntity(float x, float y, float w, float h)
    {
        // Set before SetXY, which centres the rectangle by its size.
        rect = hgeRect(0, 0, w, h);
        SetXY(x, y);
    }
    void OnMouseOver(bool over) override { events.push_back(over ? "over" : "out"); }
    void OnMouseButton(bool down) override { events.push_back(down ? "down" : "up"); }
    void OnRightMouseButton(bool down) override { events.push_back(down ? "rdown" : "rup"); }
    std::vector<std::string> events;
};

class GUIEntityTest : public testing_support::GuiWorld
{
protected:
    GUIEntityTest() : GuiWorld("GUIEntityTest") {}

    RecordingEntity* Make(float x, float y, float layer = 0)
    {
        auto* e = new RecordingEntity(x, y, 20, 20);
        e->SetLayer(layer);
        world.manager->AddEntity(e);
        return e;
    }
};

TEST_F(GUIEntityTest, TheRectangleIsHalfOpenAndFollowsThePosition)
{
    RecordingEntity* e = Make(50, 50);
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {{40, 40, true}, {59.9f, 59.9f, true}, {60, 50, false}, {50, 60, false}, {39.9f, 50, false}};
    for (const auto& c : cases)
        EXPECT_EQ(e->TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
    e->SetXY(100, 100);
    EXPECT_FLOAT_EQ(e->GetRect().x1, 90);
    EXPECT_FLOAT_EQ(e->GetRect().y2, 110);
    EXPECT_FALSE(e->GetRect().IsClean());
}

TEST_F(GUIEntityTest, OnlyTheKeyUpEndsAPressAndEveryKeyDownPressesAgain)
{
    RecordingEntity* e = Make(50, 50);
    Frame();
    Mouse(50, 50);
    Press();
    Press(); // down again while pressed
    Frame(); // the button is no longer held, but no key-up came
    EXPECT_TRUE(e->IsPressed());
    Mouse(500, 500);
    Release(); // anywhere
    EXPECT_FALSE(e->IsPressed());
    Mouse(50, 50);
    Frame({HGEK_RBUTTON}, {HGEK_RBUTTON});
    Frame({}, {}, {HGEK_RBUTTON});
    // The second "down" comes from the repeated key-down, and "up" arrives after "out" because the
    // release is reported even away from the entity.
    EXPECT_EQ(e->events,
              (std::vector<std::string>{"over", "down", "down", "out", "up", "over", "rdown", "rup"}));
}

TEST_F(GUIEntityTest, TheTopEntityWinsAndTheOneBelowIsNotTold)
{
    RecordingEntity* low = Make(50, 50, 1);
    RecordingEntity* high = Make(55, 55, 2);
    Frame();
    // The entities span 40 to 60 and 45 to 65, so (58, 58) is in both and (42, 42) only in the low
    // one.
    Mouse(58, 58);
    Frame();
    EXPECT_TRUE(high->IsHovered());
    EXPECT_FALSE(low->IsHovered());
    EXPECT_TRUE(low->events.empty());
    Mouse(42, 42); // only the low one
    Frame();
    EXPECT_TRUE(low->IsHovered());
    Mouse(58, 58); // covered again: the low one leaves on its own update
    Frame();
    EXPECT_EQ(low->events, (std::vector<std::string>{"over", "out"}));
    high->Hide(); // a hidden entity covers nothing
    Frame();
    EXPECT_TRUE(low->IsHovered());
}

} // namespace
