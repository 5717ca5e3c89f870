/*
 * Drives list boxes through a simulated window and checks what they draw, which row a press picks
 * and what scripts can do with them. MakeList creates a list, sets it up and runs a frame. The
 * tests then call Render and count the recorded quads, or move and press the mouse and read the
 * selection and the listener's clicks. Quads and clicks pile up until cleared, so a test clears
 * them before the step it measures.
 */
#include "Corvane/GUI/ListboxEntityEx.h"

#include "Corvane/GUI/GUIControl.h"
#include "Corvane/GUI/ListboxListener.h"
#include "Corvane/Graphics/hgeFont.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/GuiWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Corvane::CListboxEntityEx;

// Keeps a reported click as "list:text", so one comparison checks both the list's name and the
// text.
class RecordingListboxListener : public OrvexFramework::CListboxListener
{
public:
    void OnListboxClicked(const std::string& list, const std::string& text) override
    {
        clicks.push_back(list + ":" + text);
    }
    std::vector<std::string> clicks;
};

class ListboxEntityExTest : public testing_support::GuiWorld
{
protected:
    ListboxEntityExTest() : GuiWorld("ListboxEntityExTest") {}

    // A list around (200, 100), 100 wide and `height` high, rows 30 apart,
    // drawn in the built-in font.
    CListboxEntityEx* MakeList(float height, std::vector<std::string> names = {"A", "B", "C", "D"})
    {
        CListboxEntityEx* l = Corvane::CreateListBoxEntityEx("names", &listener);
        l->SetXY(200, 100);
        l->SetRectSize(100, height);
        l->SetFont(Corvane::CResourceManager::SYSTEM_FONT);
        // Set after the font because SetFont can replace the line height when the resource script
        // has that font; the row positions in these tests rely on 30.
        l->SetLineHeight(30);
        int id = 10;
        for (const std::string& n : names)
            l->AddItem(n, id++);
        Frame();
        return l;
    }
    float Top(const CListboxEntityEx& l) { return l.GetRect().y1; }
    hgeFont* Font() { return cache.GetFont(Corvane::CResourceManager::SYSTEM_FONT).GetValue(); }

    RecordingListboxListener listener;
};

// The expected counts fit a row being drawn only if its lower edge lies strictly above the box's
// lower edge. At 90 the third row ends exactly at 90 and is left out; at 100 it is drawn. At 200
// there is room for six, but only four items exist; at 30 even the first row is left out.
TEST_F(ListboxEntityExTest, ABoxShowsOneRowFewerThanItHolds)
{
    struct Case
    {
        float height;
        size_t rows;
    };
    for (const Case& c : {Case{90, 2}, Case{100, 3}, Case{200, 4}, Case{30, 0}})
    {
        CListboxEntityEx* l = MakeList(c.height);
        hge().quads.clear();
        l->Render();
        EXPECT_EQ(hge().quads.size(), c.rows) << c.height; // one glyph a row
        l->Destroy();
        Frame();
    }
}

// The row is the distance from the top divided by the line height, rounded down: 10 / 30 gives 0,
// 70 / 30 and 89.5 / 30 give 2. Picking reaches past the two rows that a 90-high box draws, but
// not past the items: with two of them, row 2 does not exist and the selection is -1.
TEST_F(ListboxEntityExTest, APressPicksTheRowUnderTheMouseAndIsReported)
{
    struct Case
    {
        const char* what;
        size_t items;
        float pressAt; // below the top of the 90-high box
        int selected;
    };
    const Case cases[] = {
        {"first row", 4, 10, 0},
        {"third item, not shown by the box", 4, 70, 2},
        {"below the last item", 2, 70, -1},
        {"the last pixel row of the box", 4, 89.5f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        listener.clicks.clear();
        std::vector<std::string> names = {"A", "B", "C", "D"};
        names.resize(c.items);
        CListboxEntityEx* l = MakeList(90, names);
        Mouse(200, Top(*l) + c.pressAt);
        Press();
        Release();
        EXPECT_EQ(l->GetSelectedPos(), c.selected);
        EXPECT_EQ(listener.clicks, std::vector<std::string>{"names:11111"}); // also on no item
        l->Destroy();
        Frame();
    }
}

// The press at 40 / 30 picks row 1. The release lies at -10 / 30, which cut towards zero would be
// row 0, so the unchanged 1 shows that a place above the box picks nothing. It still ends the
// pressed state.
TEST_F(ListboxEntityExTest, AReleaseAboveTheBoxKeepsTheSelection)
{
    CListboxEntityEx* l = MakeList(90);
    Mouse(200, Top(*l) + 40);
    Press();
    EXPECT_EQ(l->GetSelectedPos(), 1);
    Mouse(200, Top(*l) - 10); // a third of a row above the first
    Release();
    EXPECT_EQ(l->GetSelectedPos(), 1);
    EXPECT_FALSE(l->IsPressed());
    l->SetLineHeight(0); // no rows at all: nothing picked, nothing divided by zero
    Mouse(200, Top(*l));
    Press();
    Release();
    EXPECT_EQ(l->GetSelectedPos(), 1);
}

// Positions count from 0 and shift when an item is removed. With Cid selected at 2, removing
// position 0 moves Cid to 1, so RemoveItem(1) then removes the selected item itself and the
// selection becomes -1.
TEST_F(ListboxEntityExTest, ItemsAndTheSelection)
{
    CListboxEntityEx* l = MakeList(90, {});
    EXPECT_FLOAT_EQ(l->GetLineHeight(), 30);
    l->AddItem("", 1); // ignored
    l->AddItem("Ann", 7);
    l->AddItem("Bob", 8);
    l->AddItem("Cid", 9);
    EXPECT_EQ(l->GetItemCount(), 3);
    EXPECT_EQ(l->GetSelectedName(), "");
    for (int bad : {-1, 3, 100})
        l->SetSelectedPos(bad);
    EXPECT_EQ(l->GetSelectedPos(), -1);
    l->SetSelectedPos(2);
    EXPECT_EQ(l->GetSelectedName(), "Cid");
    EXPECT_EQ(l->FindItem("Bob"), 1);
    EXPECT_EQ(l->FindItem(9), 2);
    EXPECT_EQ(l->FindItem("Zed"), -1);
    EXPECT_EQ(l->GetItem(5), nullptr);
    l->RemoveItem(0); // the selected item stays selected
    EXPECT_EQ(l->GetSelectedName(), "Cid");
    l->RemoveItem(1);
    EXPECT_EQ(l->GetSelectedPos(), -1);
    l->RemoveAllItems();
    EXPECT_EQ(l->GetItemCount(), 0);
    hge().quads.clear();
    l->Render();
    EXPECT_TRUE(hge().quads.empty());
}

TEST_F(ListboxEntityExTest, TheSelectedRowIsDrawnWithItsPictureOverOrUnderIt)
{
    const HTEXTURE solid = hge().AddTexture(8, 8, 0xFFFFFFFF);
    hgeSprite picture(solid, 0, 0, 8, 8);
    // Puts the reference point in the middle of the picture, so the average of its upper and lower
    // edge is the y it was drawn at.
    picture.SetHotSpot(4, 4);
    struct Case
    {
        const char* what;
        bool under;
        DWORD textColour;
        DWORD selectedText; // colour of the selected row's glyph
        bool pictureFirst;
    };
    const Case cases[] = {
        {"picture over white text", false, 0xFF00FF00, 0x7FFFFFFF, false},
        {"text over the picture in the font's own colour", true, 0xFF00FF00, 0xFF00FF00, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CListboxEntityEx* l = MakeList(100);
        l->SetOpacity(0.5f);
        l->SetSelectSprite(&picture);
        l->SetSelectSprite(nullptr); // kept
        ASSERT_NE(l->GetSelectSprite(), nullptr);
        l->SetColor("0x" +
                    [&]
                    {
                        // Eight hexadecimal digits and the terminating zero.
                        char buffer[9];
                        std::snprintf(buffer, sizeof buffer, "%08X", c.textColour);
                        return std::string(buffer);
                    }());
        l->SetDisplaySelectionUnderText(c.under);
        l->SetSelectedPos(1);
        const DWORD fontColour = Font()->GetColor();
        hge().quads.clear();
        l->Render();
        // Row 0, then the selected row's text and picture in either order, then row 2.
        ASSERT_EQ(hge().quads.size(), 4u);
        EXPECT_EQ(hge().quads[0].v[0].col, c.textColour);
        // The 100-high box shows three rows and the picture adds a fourth quad. Quads 0 and 3 are
        // the plain rows; 1 and 2 are the selected row's text and picture, swapped when the
        // picture goes underneath.
        const hgeQuad& text = hge().quads[c.pictureFirst ? 2 : 1];
        const hgeQuad& pic = hge().quads[c.pictureFirst ? 1 : 2];
        EXPECT_EQ(text.v[0].col, c.selectedText);
        EXPECT_EQ(pic.v[0].col, 0x7FFFFFFFu);
        EXPECT_FLOAT_EQ((pic.v[0].y + pic.v[2].y) / 2, Top(*l) + 30 + 15); // on the row's middle
        EXPECT_EQ(Font()->GetColor(), fontColour);                         // put back
        l->Destroy();
        Frame();
    }
}

// MakeList sets no colour, so the row is white with alpha 255 * 0.5, cut to 0x7F. A colour given
// to SetColor keeps its own alpha at the same opacity, as the test above shows with 0xFF00FF00.
TEST_F(ListboxEntityExTest, ARowColourOfZeroIsWhiteWithTheListsOpacity)
{
    CListboxEntityEx* l = MakeList(100);
    l->SetOpacity(0.5f);
    hge().quads.clear();
    l->Render();
    ASSERT_FALSE(hge().quads.empty());
    EXPECT_EQ(hge().quads[0].v[0].col, 0x7FFFFFFFu);
}

// At x = 200 the first list (150 to 250) and the control (175 to 225) are both hovered, although
// the control is on layer 9. At x = 240 the second list (210 to 310) on layer 3 takes the hover
// from the first, since both are of the same kind.
TEST_F(ListboxEntityExTest, GuiEntitiesAndGuiControlsDoNotCoverEachOther)
{
    CListboxEntityEx* l = MakeList(90);
    auto* control = new Corvane::CGUIControl;
    world.manager->AddEntity(control);
    control->SetRect(0, 0, 50, 50);
    control->SetLayer(9);
    control->SetXY(200, 100);
    CListboxEntityEx* higher = MakeList(90);
    higher->SetLayer(3);
    higher->SetXY(260, 100); // overlaps the right part of the first list
    higher->SetRectSize(100, 90);
    Frame();
    Mouse(200, 100);
    Frame();
    EXPECT_TRUE(l->IsHovered());
    EXPECT_TRUE(control->IsHovered());
    Mouse(240, 100); // under the higher list as well
    Frame();
    EXPECT_FALSE(l->IsHovered());
    EXPECT_TRUE(higher->IsHovered());
}

TEST_F(ListboxEntityExTest, WithoutAResourceScriptFontTheLineHeightIs35)
{
    OrvexFramework::CListboxEntity plain("plain", nullptr);
    EXPECT_FLOAT_EQ(plain.GetLineHeight(), 35);
    plain.SetFont("Missing"); // no such font: the height stays
    EXPECT_FLOAT_EQ(plain.GetLineHeight(), 35);
    EXPECT_EQ(plain.GetFontName(), "Missing");
    plain.SetRectSize(100, 90);
    plain.AddItem("x", 1);
    plain.Render();            // no font to draw with: only the selection
    plain.OnMouseButton(true); // no listener
}

// Positions count from 0 in scripts too, so SetSelectedPos(1) selects Bob. "Bob20" joins the name
// read before the items are removed, the line height and the empty name read afterwards.
TEST_F(ListboxEntityExTest, ScriptsFillAndReadListBoxes)
{
    scripts.RunString("function Fixture() local l = CreateListBoxEntityEx('players', nil) "
                      "l:SetRectSize(100, 90) l:SetLineHeight(20) l:SetFont('SystemFont') "
                      "l:SetSelectFont('SystemFont') l:SetColor('0xFF112233') "
                      "l:AddItem('Ann', 1) l:AddItem('Bob', 2) l:SetSelectedPos(1) "
                      "l:SetDisplaySelectionUnderText(true) "
                      "return l end");
    CListboxEntityEx* l = scripts.CallFunction<CListboxEntityEx*>("Fixture");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetName(), "players");
    EXPECT_EQ(l->GetColor(), 0xFF112233u);
    EXPECT_EQ(l->GetFontName(), "SystemFont");
    scripts.RunString("function Fixture(l) local n = l:GetSelectedName() l:RemoveAllItems() "
                      "return n .. l:GetLineHeight() .. l:GetSelectedName() end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", l), "Bob20");
}

} // namespace
