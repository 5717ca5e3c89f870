/*
 * Checks a font that reads colour tags inside the text it draws. The fixture builds the font from
 * a tiny four-glyph description; the tests draw a string and look at the quads caught by the fake
 * engine, their number, place and vertex colour. Render and StripColorTags both know the tags but
 * treat some odd input differently, so each has its own table.
 */
#include "Corvane/Graphics/Format_hgeFont.h"

#include "tests/support/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using testing_support::FontTest;

namespace
{

// A (10 wide, pre 1, post 2), B (20), '?' (8) and the blank (5).
const char* kGlyphs = "Char=41,0,0,10,15,1,2\n"
                      "Char=42,10,0,20,15,0,0\n"
                      "Char=3F,30,0,8,15,0,0\n"
                      "Char=\" \",40,0,5,15,0,0\n";

// Characters without a glyph are drawn as '?', so carets and digits that count as text still give
// a quad that can be counted.
class CFormat_hgeFontTest : public FontTest
{
protected:
    CFormat_hgeFontTest() : font(std::make_unique<CFormat_hgeFont>(EngineFont(kGlyphs).c_str())) {}

    std::vector<DWORD> Colours(const char* text)
    {
        // TakeQuads also empties the record, so each call sees just its own text. One vertex per
        // quad is enough to tell the glyph's colour.
        font->Render(0, 0, HGETEXT_LEFT, text);
        std::vector<DWORD> colours;
        for (const hgeQuad& q : fake.TakeQuads())
            colours.push_back(q.v[0].col);
        return colours;
    }

    // Being a member of the derived fixture, the font is destroyed before the base fixture is torn
    // down.
    std::unique_ptr<CFormat_hgeFont> font;
};

TEST_F(CFormat_hgeFontTest, ColourTags)
{
    struct SCase
    {
        const char* text;
        DWORD fontColour;
        std::vector<DWORD> colours;
    };
    // A tag sets red, green and blue, while alpha stays that of the font colour: ^6 over
    // 0x40123456 gives 0x40FF00FF. Numbers are decimal unless the tag holds hex letters: next to
    // ff, 80 means 128, but 10,20,30 gives 0A141E.
    const std::vector<SCase> cases = {
        {"^1AB^0A", 0x80FFFFFF, {0x80FF0000, 0x80FF0000, 0x80FFFFFF}},
        {"^2A^3A^4A^5A", 0xFF000000, {0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFF00FFFF}},
        {"^6A^7A^8A", 0x40123456, {0x40FF00FF, 0x40FFFFFF, 0x40000000}},
        {"^[color:RGB:255, 128, 0]A", 0xFFFFFFFF, {0xFFFF8000}},
        {"^[color:RGB:ff, 80, 00]A", 0xFFFFFFFF, {0xFFFF8000}},
        {"^[color:RGB:10,20,30]A", 0xFFFFFFFF, {0xFF0A141E}},
        {"^[color:RGB:  1 ,2,  3]A", 0xFFFFFFFF, {0xFF010203}},
        {"^[color:RGB:300, 0, -4]A", 0xFFFFFFFF, {0xFFFF0000}},      // kept within 0..255
        {"^1A\nA", 0xFFFFFFFF, {0xFFFF0000, 0xFFFF0000}},            // a colour carries over lines
        {"^1^2A", 0xFFFFFFFF, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000}}, // the second caret is text
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        font->SetColor(c.fontColour);
        EXPECT_EQ(Colours(c.text), c.colours);
    }
}

TEST_F(CFormat_hgeFontTest, WhatIsNotATag)
{
    struct SCase
    {
        const char* text;
        size_t glyphs;
    };
    // The glyph count shows what was taken as text: "^[nope]A" draws its 8 characters, whereas
    // "^AB" loses the caret and draws 2.
    const std::vector<SCase> cases = {
        {"^9", 1},                // the caret is dropped, the 9 drawn (as '?')
        {"^AB", 2},               // the caret is dropped
        {"^[nope]A", 8},          // caret and bracket are text
        {"A^", 1},                // a tag at the end ends the drawing
        {"^[color:RGB:1,2,3", 0}, // an unclosed tag runs to the end
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Colours(c.text).size(), c.glyphs);
    }
}

TEST_F(CFormat_hgeFontTest, RightAlignmentIgnoresTheTags)
{
    font->Render(100, 0, HGETEXT_RIGHT, "^1AB^[color:RGB:1,2,3]A");
    const auto quads = fake.TakeQuads();
    // Without the tags the line is 13 + 20 + 13 = 46 wide and starts at 54. The last A then spans
    // 88 to 98, and its post of 2 reaches 100.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[2].v[1].x + 2, 100); // the last A and its post end at x
}

TEST_F(CFormat_hgeFontTest, JustifiedLineWithoutBlanksIsDrawnPlainly)
{
    font->SetJustifyWidth(300);
    font->Render(0, 0, HGETEXT_LEFT, "AB\nA");
    const auto quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 3u);
    // B follows A directly at 1 + 10 + 2 = 13. With no blank to share the spare width, a division
    // by the number of blanks would be by zero, hence the finite check on the second line.
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 13);
    EXPECT_TRUE(std::isfinite(quads[2].v[0].x));
}

TEST_F(CFormat_hgeFontTest, StripColorTags)
{
    struct SCase
    {
        const char* text;
        const char* stripped;
    };
    // Two rows differ from Render: tags that follow each other are both removed, and an unclosed
    // tag stays whole.
    const std::vector<SCase> cases = {
        {"^1a^[color:RGB:1,2,3]b", "ab"},
        {"plain", "plain"},
        {"^9x", "9x"},
        {"^[no]", "^[no]"},
        {"^1^2", ""},
        {"end^", "end"},
        {"^[color:RGB:1,2,3", "^[color:RGB:1,2,3"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(font->StripColorTags(c.text), c.stripped) << c.text;
}

TEST_F(CFormat_hgeFontTest, OnlyRenderReadsTags)
{
    // Three quads mean that caret, digit and letter were all drawn, so the tag was left as plain
    // text.
    font->RenderW(0, 0, HGETEXT_LEFT, L"^1A");
    EXPECT_EQ(fake.TakeQuads().size(), 3u);
    font->printf(0, 0, HGETEXT_LEFT, "%s", "^1A");
    EXPECT_EQ(fake.TakeQuads().size(), 3u);
}

} // namespace
