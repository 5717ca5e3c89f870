/*
 * Types into text fields and checks which characters arrive, how the caret blinks, what is drawn
 * and what scripts can set. MakeField builds a field around (200, 100) and runs a frame; Type then
 * sends character codes, with 8 for Backspace, 13 for Enter and 27 for Escape. The text is kept as
 * UTF-8, while the length limit and Backspace count characters. For drawing, a test names the font
 * through the attribute "Font name", clears the recorded quads, calls Render and reads them.
 */
#include "Corvane/GUI/TextField.h"

#include "Corvane/Graphics/hgeFont.h"
#include "tests/support/GuiWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Corvane::CTextField;

class TextFieldTest : public testing_support::GuiWorld
{
protected:
    TextFieldTest() : GuiWorld("TextFieldTest") {}

    CTextField* MakeField(bool editable = true)
    {
        CTextField* f = Corvane::CreateTextField();
        f->SetRect(0, 0, 200, 40);
        f->SetXY(200, 100);
        f->SetEditable(editable);
        f->SetAction("Clicked");
        Frame();
        return f;
    }
    // Each code typed in a frame of its own.
    void Type(const std::vector<int>& codes)
    {
        for (int c : codes)
            Frame({}, {}, {}, c);
    }
    hgeFont* Font() { return cache.GetFont(Corvane::CResourceManager::SYSTEM_FONT).GetValue(); }
};

// Beyond plain letters and digits, a character needs its group switched on; one that is refused is
// skipped and typing goes on. Accepted letters are stored as UTF-8: 0x410 takes two bytes, its
// upper five bits in 0xD0 and its lower six in 0x90. Codes are ints, so negative ones and those
// above 255 must be refused, not cut down to a byte.
TEST_F(TextFieldTest, TypedCharactersPassTheTablesOfTheField)
{
    struct Case
    {
        const char* what;
        bool separators, european, cyrillic;
        std::vector<int> typed;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"letters, digits, separators",
         true,
         false,
         false,
         {'A', 'z', '0', '9', '-', ' ', '.', '(', ')', '[', ']', '_'},
         "Az09- .()[]_"},
        {"at sign and exclamation mark dropped", true, false, false, {'a', '@', '!', '%', 'b'}, "ab"},
        {"separators off", false, false, false, {'a', ' ', '.', 'b'}, "ab"},
        // Characters come as their code points: Latin-1 as itself, Cyrillic from U+0410.
        {"European letters are stored as UTF-8", false, true, false, {0xE4, 0xE0, 0xD6}, "\xC3\xA4\xC3\x96"},
        {"Cyrillic letters are stored as UTF-8",
         false,
         false,
         true,
         {0x410, 0x44F, 0x430, 0xE0},
         "\xD0\x90\xD1\x8F\xD0\xB0"},
        {"both on: each letter as itself", false, true, true, {0xE4, 0x430, 0xE0}, "\xC3\xA4\xD0\xB0"},
        // Other Latin-1 letters are no Cyrillic ones: "Zoë Müller" does not become "Zoл Mьller".
        {"Latin-1 letters outside the six dropped",
         true,
         true,
         true,
         {'Z', 'o', 0xEB, ' ', 'M', 0xFC, 'l', 'l', 'e', 'r'},
         "Zo Mller"},
        {"Cyrillic letters only with Cyrillic on", false, true, false, {0x430, 0x44F, 0xE4}, "\xC3\xA4"},
        {"Escape and nothing typed", true, false, false, {27, 0, 'x'}, "x"},
        {"outside the tables", true, true, true, {256, 0x401, 0x451, 0x20AC, -5, 'y'}, "y"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new field for each case, since typing adds to the text already there.
        CTextField* f = MakeField();
        f->SetAcceptsSeparatorCharacters(c.separators);
        f->SetAcceptsEuropeanCharacters(c.european);
        f->SetAcceptsCyrillicCharacters(c.cyrillic);
        Type(c.typed);
        EXPECT_EQ(f->GetText(), c.text);
        f->Destroy();
        Frame();
    }
}

// 'a', 0x411 and 'c' are three characters in four bytes and just reach the limit. It restrains
// typing only: the 17 characters given to SetText stay whole, the x is refused, and Backspace
// still works.
TEST_F(TextFieldTest, TheLargestLengthHoldsTypingInCharacters)
{
    CTextField* f = MakeField();
    f->SetAcceptsCyrillicCharacters(true);
    f->SetMaxLength(3);
    Type({'a', 0x411, 'c', 'd'}); // the fourth is dropped; the two-byte letter counts once
    // Split in two because c is a hexadecimal digit and would be read as part of the escape before
    // it.
    EXPECT_EQ(f->GetText(), "a\xD0\x91"
                            "c");
    Type({8, 8});
    EXPECT_EQ(f->GetText(), "a"); // Backspace takes whole characters
    Type({8, 8});                 // on an empty field: nothing
    EXPECT_EQ(f->GetText(), "");
    f->SetText("longer than three"); // scripts may exceed the limit
    EXPECT_EQ(f->GetText(), "longer than three");
    Type({'x'});
    EXPECT_EQ(f->GetText(), "longer than three");
    Type({8});
    EXPECT_EQ(f->GetText(), "longer than thre");
}

TEST_F(TextFieldTest, BackspaceAfterAScriptTextTakesItsLastCharacter)
{
    CTextField* f = MakeField();
    f->SetText("J\xC3\xBCrg\xE2\x82\xAC"); // "Jürg€"
    // Takes all three bytes of the last character. The three Backspaces below remove g, r and the
    // two-byte letter.
    Type({8});
    EXPECT_EQ(f->GetText(), "J\xC3\xBCrg");
    Type({8, 8, 8});
    EXPECT_EQ(f->GetText(), "J");
}

// Enter fires the action, while Escape and a click on the field leave the count at 1. A field that
// is not editable ignores Enter as well as letters.
TEST_F(TextFieldTest, EnterFiresTheActionAndClicksDoNot)
{
    CTextField* f = MakeField();
    Type({13}); // also with an empty text
    EXPECT_EQ(Count("Clicked"), 1);
    Type({27});
    EXPECT_EQ(Count("Clicked"), 1);
    Mouse(200, 100);
    Press();
    Release();
    EXPECT_EQ(Count("Clicked"), 1);
    f->SetEditable(false);
    Type({13, 'a'});
    EXPECT_EQ(Count("Clicked"), 1);
    EXPECT_EQ(f->GetText(), "");
}

// No field has to be clicked first: the character goes to both editable fields, although they lie
// on the same spot.
TEST_F(TextFieldTest, EveryEditableFieldTakesTheTypedCharacter)
{
    CTextField* a = MakeField();
    CTextField* b = MakeField();
    CTextField* locked = MakeField(false);
    Type({'q'});
    EXPECT_EQ(a->GetText(), "q");
    EXPECT_EQ(b->GetText(), "q");
    EXPECT_EQ(locked->GetText(), "");
}

TEST_F(TextFieldTest, TheCaretShowsAtOnceAfterAChangeAndBlinks)
{
    CTextField* f = MakeField();
    Type({'a'});
    EXPECT_TRUE(f->IsCaretVisible());
    struct Step
    {
        float dt;
        bool visible;
    };
    // From 0.01 s after the change: visible until 0.6 s, hidden until 1.2 s.
    const Step steps[] = {{0.29f, true}, {0.6f, false}, {0.3f, true}, {0.6f, false}};
    for (const Step& s : steps)
    {
        f->Update(s.dt);
        EXPECT_EQ(f->IsCaretVisible(), s.visible) << s.dt;
    }
    Type({'b'});
    EXPECT_TRUE(f->IsCaretVisible());
}

TEST_F(TextFieldTest, TheTextIsDrawnAsTypedCentredOnItsOwnWidth)
{
    CTextField* f = MakeField();
    f->SetAttribute("Font name", std::string(Corvane::CResourceManager::SYSTEM_FONT));
    f->SetAttribute("Font name", std::string("Other")); // the first name stays
    f->SetText("5%s");
    hgeFont* font = Font();
    ASSERT_NE(font, nullptr);
    const DWORD fontColour = font->GetColor();
    const float width = font->GetStringWidth("5%s");
    // A width of 0 would make the position check below meaningless.
    ASSERT_GT(width, 0.0f);

    struct Case
    {
        bool editable, caret;
        size_t glyphs;
    };
    // "5%s" makes three glyphs and the caret a fourth. The caret needs an editable field and the
    // visible part of its blink; 0.7 s goes past the 0.6 s at which it hides.
    for (const Case& c : {Case{true, true, 4}, Case{true, false, 3}, Case{false, false, 3}})
    {
        SCOPED_TRACE(std::to_string(c.editable) + std::to_string(c.caret));
        f->SetEditable(c.editable);
        f->Update(c.caret ? 0.0f : 0.7f);
        ASSERT_EQ(f->IsCaretVisible(), c.caret);
        hge().quads.clear();
        f->Render();
        ASSERT_EQ(hge().quads.size(), c.glyphs); // "%s" drawn, not read as a format
        const float left = hge().quads[0].v[0].x;
        // The caret is not part of the centred width, so the left edge is the same with and
        // without it.
        EXPECT_NEAR(left, 200 - int(width / 2), 1.5f);
    }
    EXPECT_EQ(font->GetColor(), fontColour); // put back
}

TEST_F(TextFieldTest, ScaleColourAndOpacityApplyForTheDrawOnly)
{
    CTextField* f = MakeField(false);
    f->SetAttribute("Font name", std::string(Corvane::CResourceManager::SYSTEM_FONT));
    f->SetText("ab");
    hgeFont* font = Font();
    ASSERT_NE(font, nullptr);
    const float scale = font->GetScale();
    hge().quads.clear();
    f->Render();
    ASSERT_EQ(hge().quads.size(), 2u);
    // Measured from the left edge of a to the right edge of b, so the distance between the glyphs
    // has to grow with the scale as well.
    const float unscaled = hge().quads[1].v[1].x - hge().quads[0].v[0].x;

    f->SetScale(2.0f);
    f->SetOpacity(0.5f);
    hge().quads.clear();
    f->Render();
    ASSERT_EQ(hge().quads.size(), 2u);
    EXPECT_EQ(hge().quads[0].v[0].col >> 24, (font->GetColor() >> 24) / 2);
    EXPECT_NEAR(hge().quads[1].v[1].x - hge().quads[0].v[0].x, unscaled * 2, 1.0f);

    // A colour other than 0 replaces the font's colour including its alpha. The opacity is still
    // 0.5 here and would otherwise make 0x40 of the 0x80.
    f->SetColor("0x80FF0000");
    hge().quads.clear();
    f->Render();
    EXPECT_EQ(hge().quads[0].v[0].col, 0x80FF0000u); // its own colour, opacity not applied
    f->SetColor("0");
    hge().quads.clear();
    f->Render();
    EXPECT_NE(hge().quads[0].v[0].col, 0u); // 0 selects the font's colour again
    EXPECT_FLOAT_EQ(font->GetScale(), scale);
}

// The font name may be absent, name a file that does not exist or be an attribute of the wrong
// type. In each case the field has text but draws nothing.
TEST_F(TextFieldTest, WithoutAUsableFontNothingIsDrawn)
{
    struct Case
    {
        const char* what;
        bool numberName;
        const char* name;
    };
    for (const Case& c :
         {Case{"no attribute", false, nullptr}, Case{"a font file that is not there", false, "none.fnt"},
          Case{"a number under the name", true, nullptr}})
    {
        SCOPED_TRACE(c.what);
        CTextField* f = MakeField();
        if (c.numberName)
            f->SetAttribute("Font name", 12.0f);
        else if (c.name)
            f->SetAttribute("Font name", std::string(c.name));
        f->SetText("abc");
        hge().quads.clear();
        f->Render(); // nothing thrown across the frame
        // Drawn again because the first call has already looked for the font and failed.
        f->Render();
        EXPECT_TRUE(hge().quads.empty());
        f->Destroy();
        Frame();
    }
}

TEST_F(TextFieldTest, ScriptsMakeAndSetTextFields)
{
    scripts.RunString(
        "function Fixture() local t = CreateTextField() t:SetEditable(true) t:SetMaxLength(8) "
        "t:SetText('Ann') t:SetAcceptsEuropeanCharacters(true) t:SetAcceptsSeparatorCharacters(false) "
        "t:SetTracking(2) t:SetScale(1.5) t:SetColor('0xFF00FF00') return t end");
    CTextField* f = scripts.CallFunction<CTextField*>("Fixture");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsEditable());
    EXPECT_EQ(f->GetMaxLength(), 8);
    EXPECT_EQ(f->GetText(), "Ann");
    EXPECT_TRUE(f->GetAcceptsEuropeanCharacters());
    EXPECT_FALSE(f->GetAcceptsSeparatorCharacters());
    EXPECT_FLOAT_EQ(f->GetScale(), 1.5f);
    EXPECT_EQ(f->GetColor(), 0xFF00FF00u);
    // The booleans go through tostring because Lua cannot join them to a string. The result is
    // Ann, false, true and 8 run together.
    scripts.RunString("function Fixture(t) return t:GetText() .. tostring(t:GetAcceptsCyrillicCharacters()) "
                      ".. tostring(t:IsEditable()) .. t:GetMaxLength() end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", f), "Annfalsetrue8");
}

} // namespace
