#include "Corvane/GUI/ButtonEntity.h"

#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/GUI/ButtonListener.h"
#include "Corvane/GUI/TextEntity.h"
#include "platform/helpers/hgeResourceManager.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/GuiWorld.h"
#include "tests/support/RecordingConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Corvane::CButtonEntity;

// Writes each call down as one word and the button's name, so tests can compare the exact order as
// well as the number of calls. Tests clear the list when only later calls matter.
class RecordingListener : public OrvexFramework::CButtonListener
{
public:
    void OnButtonPress(const std::string& n) override { events.push_back("press " + n); }
    void OnButtonDepress(const std::string& n) override { events.push_back("depress " + n); }
    void OnButtonMouseEnter(const std::string& n) override { events.push_back("enter " + n); }
    void OnButtonMouseLeave(const std::string& n) override { events.push_back("leave " + n); }
    std::vector<std::string> events;
};

class ButtonEntityTest : public testing_support::GuiWorld
{
protected:
    ButtonEntityTest() : GuiWorld("ButtonEntityTest")
    {
        // 20 x 20 pictures, hot spot at the centre: the up and down ones
        // opaque everywhere, the over one only on its left half.
        const HTEXTURE solid = hge().AddTexture(20, 20, 0xFFFFFFFF);
        const HTEXTURE half = hge().AddTexture(20, 20, 0);
        auto& texture = hge().textures[half];
        // Columns 0 to 9 become opaque; createdWidth, not 20, serves as the row length in the
        // pixel array. With the hot spot at 10 and the button at x = 100, the opaque half covers
        // screen x from 90 up to 100.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x)
                texture.pixels[size_t(y) * size_t(texture.createdWidth) + size_t(x)] = 0xFFFFFFFF;
        up = std::make_unique<hgeSprite>(solid, 0, 0, 20, 20);
        over = std::make_unique<hgeSprite>(half, 0, 0, 20, 20);
        down = std::make_unique<hgeSprite>(solid, 0, 0, 20, 20);
        for (hgeSprite* s : {up.get(), over.get(), down.get()})
            s->SetHotSpot(10, 10);
        scripts.RunString("Entered = GuiCounter('Entered') Left = GuiCounter('Left')");
    }
    ~ButtonEntityTest() override { scripts.RunString("Entered = nil Left = nil"); }

    // A button at (100, 100) with the rectangle 80..120 x 96..104.
    CButtonEntity* MakeButton(const std::string& name = "ok", bool withListener = true)
    {
        auto* b =
            Corvane::CreateButton(up.get(), over.get(), down.get(), name, withListener ? &listener : nullptr);
        b->SetRect(0, 0, 40, 8);
        b->SetXY(100, 100);
        b->SetAction("Clicked");
        Frame();
        return b;
    }

    std::unique_ptr<hgeSprite> up, over, down;
    RecordingListener listener;
};

TEST_F(ButtonEntityTest, TheOverPictureOrTheRectangleDecidesAHit)
{
    struct Case
    {
        const char* what;
        bool rectOnly, rectAndTexture;
        float x, y;
        bool hit;
    };
    // The picture covers 90..110 on both axes. The point (95, 100) falls on texel (5, 10), which
    // is opaque, and (105, 100) on texel (15, 10), which is clear. At (85, 100) only the rectangle
    // is there, and at (95, 90) only the picture. The second flag accepts either one; when both
    // flags are set, the first wins.
    const Case cases[] = {
        {"default: opaque texel of the over picture", false, false, 95, 100, true},
        {"default: clear texel", false, false, 105, 100, false},
        {"default: in the rectangle, off the picture", false, false, 85, 100, false},
        {"default: opaque, outside the rectangle", false, false, 95, 90, true},
        {"rectangle only: off the picture", true, false, 85, 100, true},
        {"rectangle only: opaque but outside it", true, false, 95, 90, false},
        {"rectangle and texture: in the rectangle", false, true, 105, 100, true},
        {"rectangle and texture: opaque outside it", false, true, 95, 90, true},
        {"rectangle and texture: clear outside it", false, true, 105, 90, false},
        {"both flags: the rectangle alone", true, true, 95, 90, false},
    };
    CButtonEntity* b = MakeButton();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        b->UseRectTestpointOnly(c.rectOnly);
        b->UseRectAndTextureTestpoint(c.rectAndTexture);
        EXPECT_EQ(b->TestPoint(c.x, c.y), c.hit);
    }
}

TEST_F(ButtonEntityTest, WithoutAnOverPictureTheRectangleDecidesUntilTheFirstDraw)
{
    auto* b = Corvane::CreateButton(up.get(), nullptr, down.get(), "no-over", nullptr);
    b->SetRect(0, 0, 4, 4);
    b->SetXY(100, 100);
    // The rectangle spans 98..102, so (101, 101) is inside. At (95, 100) the up picture is opaque,
    // yet it does not count.
    EXPECT_TRUE(b->TestPoint(101, 101));
    EXPECT_FALSE(b->TestPoint(95, 100));
    hge().quads.clear();
    b->Render();
    EXPECT_TRUE(hge().quads.empty()); // a picture missing: nothing drawn
}

TEST_F(ButtonEntityTest, OwnOpacityAndVisibilityGateTheHit)
{
    auto* parent = new Corvane::CAutoRegisterEntity;
    CButtonEntity* b = MakeButton();
    b->AttachTo(parent);
    b->SetScrXY(100, 100);
    EXPECT_TRUE(b->TestPoint(95, 100));
    parent->SetOpacity(0);
    EXPECT_TRUE(b->TestPoint(95, 100)); // screen opacity 0, own opacity 1: hit
    hge().quads.clear();
    b->Render();
    ASSERT_EQ(hge().quads.size(), 1u);
    // The top byte of the colour is alpha. A quad is still sent, with the parent's opacity of 0
    // worked into it.
    EXPECT_EQ(hge().quads[0].v[0].col >> 24, 0u); // drawn invisible
    parent->SetOpacity(1);
    b->SetOpacity(0);
    EXPECT_FALSE(b->TestPoint(95, 100));
    b->SetOpacity(1);
    parent->Hide();
    EXPECT_FALSE(b->TestPoint(95, 100));
}

TEST_F(ButtonEntityTest, ThePictureDrawnFollowsTheState)
{
    struct Case
    {
        const char* what;
        bool enabled, mouseOver, shownPressed;
        // A pointer to the getter, since the button is made only after the table; the loop calls
        // it on that button.
        hgeSprite* (CButtonEntity::*sprite)() const;
        DWORD colour;
        float width;
    };
    // The sprite's alpha of 0x80 is kept, while its RGB gives way to white when enabled and grey
    // when not. Only the over picture is scaled, from 20 to 20 * 1.5 = 30; the disabled row has
    // the mouse over it and still stays at 20.
    const Case cases[] = {
        {"up", true, false, false, &CButtonEntity::GetSpriteUp, 0x80FFFFFF, 20},
        {"over, scaled", true, true, false, &CButtonEntity::GetSpriteOver, 0x80FFFFFF, 30},
        {"pressed", true, true, true, &CButtonEntity::GetSpriteDown, 0x80FFFFFF, 20},
        {"disabled: down and grey at full scale", false, true, false, &CButtonEntity::GetSpriteDown,
         0x80A5A5A5, 20},
    };
    CButtonEntity* b = MakeButton();
    b->SetMouseOverScale(1.5f);
    for (hgeSprite* s : {b->GetSpriteUp(), b->GetSpriteOver(), b->GetSpriteDown()})
        s->SetColor(0x80123456); // its own RGB does not show
    Mouse(95, 100);
    Frame(); // hovered: mouseOver set
    ASSERT_TRUE(b->IsMouseOver());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        b->SetEnabled(c.enabled);
        b->SetPressed(c.shownPressed);
        Mouse(c.mouseOver ? 95.0f : 500.0f, 100);
        // The frame turns the new mouse position into the hover state that Render goes by. Quads
        // are cleared after it, so that only the button's own drawing is counted.
        Frame();
        hge().quads.clear();
        b->Render();
        EXPECT_EQ(b->GetCurrentSprite(), (b->*c.sprite)());
        ASSERT_EQ(hge().quads.size(), 1u);
        EXPECT_EQ(hge().quads[0].v[0].col, c.colour);
        EXPECT_FLOAT_EQ(hge().quads[0].v[1].x - hge().quads[0].v[0].x, c.width);
        EXPECT_EQ(b->GetCurrentSprite()->GetColor(2), 0x80123456u); // put back
    }
}

TEST_F(ButtonEntityTest, AClickTellsTheListenerAndPerformsTheAction)
{
    CButtonEntity* b = MakeButton();
    Mouse(95, 100);
    Frame();
    Press();
    EXPECT_TRUE(b->IsShownPressed());
    Release();
    EXPECT_FALSE(b->IsShownPressed());
    EXPECT_EQ(Count("Clicked"), 1);
    // The mouse is still over the button after the first click, so no second enter comes. Letting
    // go elsewhere still sends the depress, since the press began on the button, but performs no
    // action.
    Press();
    Mouse(500, 500);
    Release(); // let go away from it
    EXPECT_EQ(Count("Clicked"), 1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"enter ok", "press ok", "depress ok", "press ok",
                                                         "leave ok", "depress ok"}));

    b->SetEnabled(false); // hovers and presses, no action
    Mouse(95, 100);
    Press();
    Release();
    EXPECT_EQ(Count("Clicked"), 1);
    EXPECT_TRUE(b->IsMouseOver());
}

TEST_F(ButtonEntityTest, HandlersRunOnChangesAndTheListenerOnEveryCall)
{
    CButtonEntity* b = MakeButton();
    b->SetEventHandlerOnEnter("Entered");
    b->SetEventHandlerOnLeave("Left");
    // A higher control over the button's left half.
    auto* cover = new Corvane::CGUIControl;
    world.manager->AddEntity(cover);
    // Centred on (95, 100), this covers x from 90 to 100, so (105, 98) stays free for the button.
    cover->SetRect(0, 0, 10, 10);
    cover->SetLayer(5);
    cover->SetXY(95, 100);
    Frame();
    Mouse(105, 98); // in the rectangle, clear texel: not over the button
    b->UseRectAndTextureTestpoint(true);
    Frame();
    EXPECT_EQ(Count("Entered"), 1);
    Mouse(95, 100); // under the cover
    listener.events.clear();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Count("Left"), 1);
    const long leaves = std::count(listener.events.begin(), listener.events.end(), "leave ok");
    EXPECT_GE(leaves, 3); // every frame the cover's update runs
    EXPECT_FALSE(b->IsMouseOver());
}

TEST_F(ButtonEntityTest, StopLeavesAndGoEntersAgain)
{
    CButtonEntity* b = MakeButton();
    b->SetEventHandlerOnEnter("Entered");
    b->SetEventHandlerOnLeave("Left");
    Mouse(95, 100);
    Frame();
    EXPECT_EQ(Count("Entered"), 1);
    listener.events.clear();
    b->Stop();
    EXPECT_TRUE(b->IsPaused());
    EXPECT_EQ(Count("Left"), 1);
    EXPECT_EQ(listener.events, std::vector<std::string>{"leave ok"});
    b->OnMouseOver(true); // paused: ignored
    EXPECT_FALSE(b->IsMouseOver());
    b->SetPressed(true);
    // No frame runs in between, so it is Go itself that enters the button again. It also drops the
    // pressed look set during the pause.
    b->Go();
    EXPECT_FALSE(b->IsPaused());
    EXPECT_EQ(Count("Entered"), 2);
    EXPECT_FALSE(b->IsShownPressed());
}

TEST_F(ButtonEntityTest, AHiddenButtonCanSkipItsWholeUpdate)
{
    for (bool disable : {false, true})
    {
        SCOPED_TRACE(disable);
        // The counters start anew, or the click of the first round would show up in the second,
        // which expects none.
        scripts.RunString("GuiCount = {}");
        CButtonEntity* b = MakeButton("k" + std::to_string(disable));
        b->SetKeyEquivalent(HGEK_SPACE);
        b->DisableIfHidden(disable);
        b->Hide();
        Frame({HGEK_SPACE});
        EXPECT_EQ(Count("Clicked"), disable ? 0 : 1);
        // The first button answers to the same key, so it must be gone before the second round;
        // the frame does the deleting.
        b->Destroy();
        Frame();
    }
}

TEST_F(ButtonEntityTest, TheTitleIsAChildMadeOnFirstUse)
{
    CButtonEntity* b = MakeButton();
    EXPECT_EQ(b->GetTitle(), "");
    // The percent sign has to come back unchanged, so the title must not be treated as a format
    // string.
    b->SetTitle("Play %d");
    Corvane::CTextEntity* caption = b->GetCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(b->GetCaption(), caption);
    EXPECT_EQ(caption->GetParent(), b);
    EXPECT_EQ(b->GetTitle(), "Play %d");
    EXPECT_FLOAT_EQ(caption->GetScrX(), 100);
    EXPECT_FLOAT_EQ(caption->GetScrZ(), b->GetScrZ() + 1);
    const auto& pending = world.manager->GetPendingEntities();
    EXPECT_NE(std::find(pending.begin(), pending.end(), caption), pending.end());
    Frame();
    b->Render(); // the title draws itself, without a font nothing
}

// The title sits one z above the button with a rectangle of 0 x 0 at the
// button's centre; there it must not take the mouse from the button.
TEST_F(ButtonEntityTest, TheCentrePixelOfATitledButtonIsTheButtons)
{
    CButtonEntity* b = MakeButton();
    b->UseRectAndTextureTestpoint(true);
    b->SetTitle("Go");
    Frame();
    Mouse(100, 100);
    listener.events.clear();
    // Three frames must give one enter and no leave; if the title took the mouse even once, a
    // leave would be in the list.
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(b->IsMouseOver());
    EXPECT_EQ(listener.events, std::vector<std::string>{"enter ok"});
    Press();
    Release();
    EXPECT_EQ(Count("Clicked"), 1);
}

TEST_F(ButtonEntityTest, PicturesByNameFromTheResourceScript)
{
    const std::string picture = Picture("pics/button.png", 32, 16);
    const std::string script =
        folder.Write("main.res", "Texture strip\n{\n filename=" + picture +
                                     "\n}\n"
                                     "Sprite b_up\n{\n texture=strip\n rect=0,0,16,16\n}\n"
                                     "Sprite b_over\n{\n texture=strip\n rect=16,0,16,16\n}\n"
                                     "Texture gone\n{\n filename=pics\\gone.png\n}\n"
                                     "Sprite b_gone\n{\n texture=gone\n}\n");
    world.engine->resourceManager = new hgeResourceManager(script.c_str());
    hge().logLines.clear();
    auto* b = Corvane::CreateButton("b_up", "b_over", "missing", "named", nullptr);
    // The unknown name in both logs, with the script it was looked for in.
    const std::string told = "Button named: no sprite named missing in " + script;
    EXPECT_EQ(hge().logLines, std::vector<std::string>{told});
    ASSERT_NE(b->GetSpriteUp(), nullptr);
    ASSERT_NE(b->GetSpriteOver(), nullptr);
    EXPECT_EQ(b->GetSpriteDown(), nullptr); // an unknown name leaves the slot as it was
    b->SetSpriteDown("b_gone");
    EXPECT_EQ(b->GetSpriteDown(), nullptr); // so does a sprite that cannot be made
    {
        std::ifstream in(testing::TempDir() + "ButtonEntityTest.html");
        std::stringstream log;
        log << in.rdbuf();
        EXPECT_NE(log.str().find(told), std::string::npos) << log.str();
        EXPECT_NE(log.str().find("Button named: sprite b_gone is not available"), std::string::npos)
            << "the sprite is there, its texture is not: " << log.str();
    }
    float tx, ty, tw, th;
    b->GetSpriteOver()->GetTextureRect(&tx, &ty, &tw, &th);
    EXPECT_FLOAT_EQ(tx, 16);
    b->SetSpriteDown("b_up");
    EXPECT_NE(b->GetSpriteDown(), nullptr);
    b->SetSpriteDown(static_cast<const hgeSprite*>(nullptr));
    EXPECT_NE(b->GetSpriteDown(), nullptr);
    EXPECT_EQ(b->GetName(), "named");
    EXPECT_FLOAT_EQ(b->GetZ(), 1.0f);
}

TEST_F(ButtonEntityTest, ScriptsBuildButtonsThatTheManagerOwns)
{
    // The first button has no pictures, and the second gets the one sprite passed in for all
    // three. Giving the second a title also makes a caption entity.
    scripts.RunString("function Fixture(s) "
                      "  local a = CButtonEntity('', '', '', 'made', nil) "
                      "  local b = CreateButton(s, s, s, 'copied', nil) "
                      "  b:SetEventHandlerOnEnter('Entered', {}) b:SetTitle('Go') b:SetMouseOverScale(2) "
                      "  return a:GetName() .. ',' .. b:GetName() .. ',' .. b:GetTitle() .. ',' .. "
                      "    tostring(b:GetSpriteUp() ~= nil) .. ',' .. tostring(b:IsMouseOver()) "
                      "end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", up.get()), "made,copied,Go,true,false");
    // If Lua owned the buttons, collecting its objects would delete them and the count below would
    // fall short of 2.
    scripts.RunString("collectgarbage() collectgarbage()"); // the script objects do not own the buttons
    size_t buttons = 0;
    // The caption is pending too, so the cast lets only buttons add to the count.
    for (OrvexFramework::CEntity* e : world.manager->GetPendingEntities())
        buttons += dynamic_cast<CButtonEntity*>(e) != nullptr;
    EXPECT_EQ(buttons, 2u);
    Frame();
}

TEST_F(ButtonEntityTest, AScreenMadeByAScriptListensToItsButtons)
{
    // The screen is passed as the listener and forwards the hover to a global function with a
    // fixed name. Names are appended, so Hovered equals start only after exactly one call.
    scripts.RunString("Hovered = '' function ScreenButtonMouseEnter(name) Hovered = Hovered .. name end "
                      "function Fixture(s) local screen = CreateScreen() "
                      "  local b = CreateButton(s, s, s, 'start', screen) b:SetXY(100, 100) return b end");
    CButtonEntity* b = scripts.CallFunction<CButtonEntity*>("Fixture", up.get());
    ASSERT_NE(b, nullptr);
    Frame();
    Mouse(100, 100);
    Frame();
    EXPECT_TRUE(b->IsMouseOver());
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["Hovered"]), "start");
    scripts.RunString("Hovered = nil ScreenButtonMouseEnter = nil");
}

TEST_F(ButtonEntityTest, ATitleDestroyedByAScriptIsForgottenAndMadeAgain)
{
    CButtonEntity* b = MakeButton();
    b->SetTitle("Old");
    Corvane::CTextEntity* old = b->GetCaption();
    Frame();
    old->Destroy();
    // After this, old points to freed memory and must not be used.
    Frame(); // deleted by the manager
    Mouse(95, 100);
    Frame(); // the hover no longer reaches the old title
    EXPECT_EQ(b->GetTitle(), "");
    // The button no longer has a caption at this point, so setting a title makes a new one and
    // attaches it.
    b->SetTitle("New");
    EXPECT_EQ(b->GetTitle(), "New");
    EXPECT_EQ(b->GetCaption()->GetParent(), b);
}

// Buttons a script keeps, made either way, past their deletion: each use is a
// script error that names the button; the game goes on.
TEST_F(ButtonEntityTest, AButtonKeptPastItsDeletionIsAScriptErrorThatNamesIt)
{
    testing_support::RecordingConsole console;
    scripts.RunString("function Fixture(s) "
                      "  Made = CButtonEntity('', '', '', 'made', nil) "
                      "  Copied = CreateButton(s, s, s, 'copied', nil) Copied:SetTitle('Go') "
                      "end");
    scripts.CallFunction("Fixture", up.get());
    Frame();
    scripts.RunString("Made:Destroy() Copied:Destroy() Title = Copied:GetTitle()");
    Frame(); // deleted by the manager
    ASSERT_TRUE(console.lines.empty()) << console.Only();
    const char* uses[][2] = {
        {"Title = Made:GetTitle()", "CButtonEntity \"made\" was destroyed: GetTitle"},
        {"Copied:SetEnabled(false)", "CButtonEntity \"copied\" was destroyed: SetEnabled"},
        {"Copied:SetXY(1, 1)", "CButtonEntity \"copied\" was destroyed: SetXY"},
        {"Copied:SetSpriteUp('')", "CButtonEntity \"copied\" was destroyed: SetSpriteUp"},
    };
    for (const auto& use : uses)
    {
        console.Clear();
        scripts.RunString(use[0]);
        EXPECT_EQ(console.Only(), use[1]) << use[0];
    }
    Frame();
    scripts.RunString("Made = nil Copied = nil Title = nil collectgarbage()");
}

} // namespace
