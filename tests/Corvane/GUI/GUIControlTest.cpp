/*
 * Runs controls in a simulated screen and checks how they share the mouse, when their actions fire
 * and what scripts can set on them. A test places controls, sets the mouse position and feeds key
 * sets frame by frame; the controls then log the calls they get while a script global counts the
 * actions performed. A control takes part in input only after a frame has let it join, which is
 * why the tests run an empty frame before they press. The script manager is shared between tests,
 * so the globals made for a test are cleared afterwards.
 */
#include "Corvane/GUI/GUIControl.h"

#include "Corvane/Core/ScriptManager.h"
#include "tests/support/ScreenWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <set>

namespace
{

using Corvane::CGUIControl;

// Logs each call before handing it to the base class. The base calls must stay: hovering, pressing
// and the action are the behaviour under test, and the log only shows the order in which the
// control was told.
class RecordingControl : public CGUIControl
{
public:
    void OnMouseOver(bool over) override
    {
        events.push_back(over ? "over" : "out");
        CGUIControl::OnMouseOver(over);
    }
    void OnMouseButton(bool down) override
    {
        events.push_back(down ? "down" : "up");
        CGUIControl::OnMouseButton(down);
    }
    std::vector<std::string> events;
};

class GUIControlTest : public ::testing::Test
{
protected:
    GUIControlTest()
    {
        scripts.RunString("FixtureClicks = 0 function FixtureAction() FixtureClicks = FixtureClicks + 1 end");
    }
    ~GUIControlTest() override { scripts.RunString("FixtureClicks = nil FixtureAction = nil"); }

    // The rectangle needs its size before SetXY centres it: Make(50, 50, 20) covers 40 to 60 both
    // ways. The control counts its clicks through the global script function unless a test sets
    // another action.
    RecordingControl* Make(float cx, float cy, float size, float layer = 0.0f, float z = 0.0f)
    {
        auto* c = new RecordingControl;
        world.manager->AddEntity(c);
        c->SetRect(0, 0, size, size);
        c->SetLayer(layer);
        c->SetZ(z);
        c->SetXY(cx, cy);
        c->SetAction("FixtureAction");
        return c;
    }
    void Mouse(float mx, float my)
    {
        world.engine->mouseX = mx;
        world.engine->mouseY = my;
    }
    // The three sets replace those of the frame before, so a button that stays down must be passed
    // as held again. Calling it without arguments means a frame with no key down.
    void Frame(std::set<int> pressed = {}, std::set<int> held = {}, std::set<int> released = {})
    {
        world.hge.keysPressed = pressed;
        world.hge.keysHeld = held;
        world.hge.keysReleased = released;
        world.Frame(0.016f);
    }
    int Clicks()
    {
        return luabind::object_cast<int>(luabind::globals(scripts.GetLuaState())["FixtureClicks"]);
    }

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    testing_support::ScreenWorld world{"GUIControlTest"};
};

TEST_F(GUIControlTest, TheRectangleFollowsTheScreenPosition)
{
    RecordingControl* c = Make(0, 0, 0);
    c->SetRect(10, 20, 100, 40);
    EXPECT_EQ(c->GetRect(), Corvane::SRect(10, 20, 100, 40));
    c->SetXY(300, 200);
    // Centred on the new position: 300 - 100 / 2 = 250 and 200 - 40 / 2 = 180, with the size
    // unchanged.
    EXPECT_EQ(c->GetRect(), Corvane::SRect(250, 180, 100, 40));
    EXPECT_TRUE(c->TestPoint(250, 180));
    EXPECT_TRUE(c->TestPoint(350, 220)); // both ends inside
    EXPECT_FALSE(c->TestPoint(350.5f, 220));
}

TEST_F(GUIControlTest, AClickIsAPressAndAReleaseOverTheControl)
{
    RecordingControl* c = Make(50, 50, 20);
    Frame(); // joins
    Mouse(50, 50);
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    EXPECT_EQ(Clicks(), 0);
    Frame({}, {}, {HGEK_LBUTTON});
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(c->events, (std::vector<std::string>{"over", "down", "up"}));
    // Pressed over it, released away from it: nothing.
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    // The mouse leaves before the frame that carries the release, so the press ends without a
    // click and the count stays at 1.
    Mouse(500, 500);
    Frame({}, {}, {HGEK_LBUTTON});
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControlTest, AHeldPressIsReportedOnceThoughTheButtonGoesDownAgainWithinAFrame)
{
    RecordingControl* c = Make(50, 50, 20);
    Frame(); // joins
    Mouse(50, 50);
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    // Up and down again within one frame, still held: no second press, and
    // the release ends the first one.
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON}, {HGEK_LBUTTON});
    EXPECT_EQ(c->events, (std::vector<std::string>{"over", "down", "up"}));
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControlTest, TheTopControlWinsWhereControlsOverlap)
{
    // The layer decides first: in the first row b wins with z 0.1 against 0.9 because its layer is
    // higher. Only within the same layer, as in the last row, does the larger z win. The point
    // (52, 52) lies in both rectangles, 40 to 60 and 45 to 65.
    struct Case
    {
        float layerA, zA, layerB, zB;
        bool aHovered, bHovered;
    };
    const std::vector<Case> cases = {
        {1, 0.9f, 2, 0.1f, false, true},
        {2, 0.1f, 1, 0.9f, true, false},
        {0, 0.5f, 0, 0.7f, false, true},
    };
    for (const Case& c : cases)
    {
        RecordingControl* a = Make(50, 50, 20, c.layerA, c.zA);
        RecordingControl* b = Make(55, 55, 20, c.layerB, c.zB);
        Mouse(52, 52);
        // The first frame lets both controls join; the hover is read after a second one in which
        // both take part.
        Frame();
        Frame();
        EXPECT_EQ(a->IsHovered(), c.aHovered);
        EXPECT_EQ(b->IsHovered(), c.bHovered);
        a->Destroy();
        b->Destroy();
        Frame();
    }
}

// A rectangle without area holds no point, not even its own corner, so a
// control of zero size on top never takes the mouse from the one beneath.
TEST_F(GUIControlTest, AControlOfZeroSizeCoversNothing)
{
    const struct
    {
        float width, height;
    } sizes[] = {{0, 0}, {0, 10}, {10, 0}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        RecordingControl* below = Make(50, 50, 20);
        RecordingControl* above = Make(50, 50, 0, 0, 1);
        above->SetRect(0, 0, size.width, size.height);
        // SetRect places the rectangle at the given corner, here (0, 0), so the position has to be
        // set again to bring it back over the mouse.
        above->SetXY(50, 50);
        EXPECT_FALSE(above->TestPoint(50, 50));
        Mouse(50, 50);
        Frame();
        Frame();
        EXPECT_TRUE(below->IsHovered());
        // A single "over" after two frames also shows that the control on top never cleared the
        // hover in between.
        EXPECT_EQ(below->events, std::vector<std::string>{"over"});
        EXPECT_FALSE(above->IsHovered());
        Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
        Frame({}, {}, {HGEK_LBUTTON});
        EXPECT_EQ(Clicks(), 1);
        scripts.RunString("FixtureClicks = 0");
        below->Destroy();
        above->Destroy();
        Frame();
    }
}

TEST_F(GUIControlTest, KeyEquivalentFiresWhereverTheMouseIsAndADisabledControlDoesNothing)
{
    RecordingControl* c = Make(50, 50, 20);
    c->SetKeyEquivalent(13);
    Frame();
    Mouse(900, 900);
    Frame({13});
    EXPECT_EQ(Clicks(), 1);
    c->SetEnabled(false);
    Frame({13});
    EXPECT_EQ(Clicks(), 1);
    // Enabled again so that the last check rests on the key alone: an equivalent of 0 means none,
    // and even a reported key 0 does not fire.
    c->SetEnabled(true);
    c->SetKeyEquivalent(0);
    Frame({0});
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControlTest, AnActionOnAScriptObjectIsCalledAsAMethod)
{
    RecordingControl* c = Make(50, 50, 20);
    scripts.RunString(
        "FixtureObject = { hits = 0 } function FixtureObject.Hit(self) self.hits = self.hits + 1 end");
    luabind::object object = luabind::globals(scripts.GetLuaState())["FixtureObject"];
    // The name is looked up in the object, which is also passed as self; that is how the count in
    // its own table rises.
    c->SetAction("Hit", object);
    c->PerformAction();
    EXPECT_EQ(luabind::object_cast<int>(object["hits"]), 1);
    c->SetAction("Missing", object);
    c->PerformAction(); // reported, not thrown
    scripts.RunString("FixtureObject = nil");
}

TEST_F(GUIControlTest, TheFirstAttributeValueStays)
{
    RecordingControl* c = Make(0, 0, 0);
    c->SetAttribute("Font name", std::string("Big"));
    c->SetAttribute("Font name", std::string("Small"));
    std::string out = "unchanged";
    // A missing name leaves the caller's variable as it was, so a default can be set beforehand. A
    // value of another type throws instead, as the float read into a string does below.
    c->GetAttribute("Missing", out);
    EXPECT_EQ(out, "unchanged");
    c->GetAttribute("Font name", out);
    EXPECT_EQ(out, "Big");
    c->SetAttribute("Size", 12.0f);
    EXPECT_THROW(c->GetAttribute("Size", out), std::bad_any_cast);
}

TEST_F(GUIControlTest, ScriptsSetTheControlsFields)
{
    RecordingControl* c = Make(0, 0, 0);
    scripts.RunString(
        "function Fixture(c) c:SetRect(1, 2, 30, 40) c:SetTag(7) c:SetEnabled(false) "
        "c:SetKeyEquivalent(65) c:SetAttribute('Size', 3) c:SetAttribute('Font name', 'Big') "
        "c:SetAction('FixtureAction') "
        "return c:GetTag() .. ',' .. tostring(c:IsEnabled()) .. ',' .. c:GetKeyEquivalent() end");
    // Passed as a pointer to the base class, whose methods the script calls, not as the test's own
    // subclass.
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", static_cast<CGUIControl*>(c)), "7,false,65");
    EXPECT_EQ(c->GetRect(), Corvane::SRect(1, 2, 30, 40));
    EXPECT_EQ(c->GetAction(), "FixtureAction");
    std::string font;
    c->GetAttribute("Font name", font);
    EXPECT_EQ(font, "Big");
    EXPECT_THROW(c->GetAttribute("Size", font), std::bad_any_cast);
    scripts.RunString("Fixture = nil");
}

TEST_F(GUIControlTest, TheRegistryListsLiveControlsInOrder)
{
    // Counted from the present size, since the registry may already hold other controls. New ones
    // are listed as soon as they are made, before any frame, and when a goes, b moves up into its
    // index.
    const size_t before = CGUIControl::GetRegistry().size();
    RecordingControl* a = Make(0, 0, 0);
    RecordingControl* b = Make(0, 0, 0);
    ASSERT_EQ(CGUIControl::GetRegistry().size(), before + 2);
    EXPECT_EQ(CGUIControl::GetRegistry()[before], a);
    a->Destroy();
    Frame();
    Frame();
    ASSERT_EQ(CGUIControl::GetRegistry().size(), before + 1);
    EXPECT_EQ(CGUIControl::GetRegistry()[before], b);
}

TEST_F(GUIControlTest, EqualControlsBothTakeThePressAndADisabledOneStillCovers)
{
    // With equal layer and z neither control beats the other, so both accept the press, while only
    // one keeps the hover.
    RecordingControl* a = Make(50, 50, 20, 1, 0.5f);
    RecordingControl* b = Make(55, 55, 20, 1, 0.5f);
    Mouse(52, 52);
    Frame(); // join
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    EXPECT_TRUE(a->IsPressed());
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FALSE(a->IsHovered()); // b, updated later, cleared it
    EXPECT_TRUE(b->IsHovered());
    // Both go while still pressed. The next frame has the button up, yet no action may run, or the
    // count of 0 at the end would fail.
    a->Destroy();
    b->Destroy();
    Frame();

    RecordingControl* low = Make(50, 50, 20, 1);
    RecordingControl* high = Make(50, 50, 20, 2);
    high->SetEnabled(false);
    Frame();
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    Frame({}, {}, {HGEK_LBUTTON});
    EXPECT_FALSE(low->IsHovered());
    // Told "out" by the cover's updates, never "over" or "down".
    EXPECT_EQ(std::count(low->events.begin(), low->events.end(), "out"), long(low->events.size()));
    EXPECT_EQ(Clicks(), 0); // the disabled one took the click and did nothing
}

TEST_F(GUIControlTest, APressKeptUnderACoverIsReleasedWhenTheControlIsOnTopAgain)
{
    RecordingControl* a = Make(50, 50, 20, 1);
    RecordingControl* b = Make(100, 50, 20, 2);
    b->SetAction("");
    Frame();
    Mouse(50, 50);
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    b->SetXY(50, 50); // b slides over a
    // Held but not newly pressed: the press that began on a goes on while b covers it.
    Frame({}, {HGEK_LBUTTON});
    Frame({}, {}, {HGEK_LBUTTON}); // let go over b
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(Clicks(), 0);
    b->SetXY(300, 300);
    // No release is passed in this frame. The control ends its press because it is on top and
    // finds the button up, so the click comes one frame after the real release.
    Frame(); // a on top again: hovered, then the button is seen up
    EXPECT_FALSE(a->IsPressed());
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControlTest, ScriptsSetUpControlsAndTheirActions)
{
    RecordingControl* c = Make(0, 0, 0);
    scripts.RunString(
        "Panel = { opened = 0 } function Panel.Open(self) self.opened = self.opened + 1 end "
        "function Fixture(c) c:SetRect(0, 0, 20, 20) c:SetXY(50, 50) c:SetTag(7) "
        "  c:SetKeyEquivalent(32) c:SetAction('Open', Panel) c:SetActionSound('') "
        "  c:SetAttribute('Font name', 'Big') c:SetAttribute('Size', 3) c:SetEnabled(true) "
        "  return c:GetTag() .. ',' .. c:GetKeyEquivalent() .. ',' .. tostring(c:IsEnabled()) end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", static_cast<CGUIControl*>(c)), "7,32,true");
    std::string font;
    c->GetAttribute("Font name", font);
    EXPECT_EQ(font, "Big");
    Frame();
    Mouse(50, 50);
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    Frame({}, {}, {HGEK_LBUTTON}); // a click: the method on the table
    Frame({32});                   // the key
    lua_State* L = scripts.GetLuaState();
    // One from the click and one from the key, both on the table; the global function has not been
    // called.
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["Panel"]["opened"]), 2);
    EXPECT_EQ(Clicks(), 0);
    // Back to the global function of that name.
    scripts.RunString("function Fixture(c) c:SetAction('FixtureAction') end");
    scripts.CallFunction("Fixture", static_cast<CGUIControl*>(c));
    Frame({32}); // the table is kept: the method of the new name, which it lacks, is reported
    EXPECT_EQ(Clicks(), 0);
    // An explicit nil drops the table, and the name is then looked up among the globals again.
    scripts.RunString("function Fixture(c) c:SetAction('FixtureAction', nil) end");
    scripts.CallFunction("Fixture", static_cast<CGUIControl*>(c));
    Frame({32});
    EXPECT_EQ(Clicks(), 1);
    scripts.RunString("Panel = nil");
}

} // namespace
