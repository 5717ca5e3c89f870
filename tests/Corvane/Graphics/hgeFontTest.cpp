/*
 * Tests the bitmap font from its files to the quads it draws. Tests write a font file into a
 * temporary folder, load it through hgeFont and read back the glyph table, the measured widths or
 * the quads a fake engine recorded. The files come in the engine's own line format and in the
 * BMFont forms text, binary and XML. Further groups cover wrapped text in a box, fonts made by
 * resource scripts, and numbers out of range. Many positions follow from the same four glyphs,
 * whose advances are 13, 20, 8 and 5.
 */
#include "Corvane/Graphics/hgeFont.h"

#include "Corvane/Graphics/SystemFont.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/FontTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using testing_support::FontTest;

namespace
{

// Glyphs A (10 wide), B (20 wide), '?' (8 wide) and the blank (5 wide), 15 high.
const char* kGlyphs = "Char=41,0,0,10,15,1,2\n"
                      "Char=42,10,0,20,15,0,0\n"
                      "Char=3F,30,0,8,15,0,0\n"
                      "Char=\" \",40,0,5,15,0,0\n";

class hgeFontTest : public FontTest
{
protected:
    // The body holds just the glyph lines; EngineFont puts them into a complete engine-format
    // file, and the font is then loaded from its path.
    std::unique_ptr<hgeFont> Font(const std::string& body = kGlyphs)
    {
        return std::make_unique<hgeFont>(EngineFont(body).c_str());
    }
};

struct SEngineCase
{
    const char* what;
    std::string body;
    unsigned code;
    bool defined;
    // The two spacings are compared for a defined glyph only, the height in every row, so a row
    // whose line is ignored expects a height of 0.
    float pre, post, height;
};

TEST_F(hgeFontTest, EngineFormatLines)
{
    // The code is hexadecimal unless quoted: 6a is 106, the letter j. Of two lines for one code
    // the first is kept, and the second's height of 30 must not count either.
    const std::vector<SEngineCase> cases = {
        {"hex code", "Char=41,1,2,10,15,3,4\n", 'A', true, 3, 4, 15},
        {"lower-case hex", "Char=6a,1,2,10,12,0,0\n", 'j', true, 0, 0, 12},
        {"quoted character", "Char=\"a\",1,2,10,15,0,0\n", 'a', true, 0, 0, 15},
        {"quoted quote", "Char=\"\"\",1,2,10,15,0,0\n", '"', true, 0, 0, 15},
        {"blanks around the numbers", "Char= 41 ,  1 , 2 ,10, 9 ,-1 , -1\n", 'A', true, -1, -1, 9},
        {"first definition wins", "Char=41,0,0,10,15,1,1\nChar=41,0,0,10,30,7,7\n", 'A', true, 1, 1, 15},
        {"code above 255 ignored", "Char=141,0,0,10,15,0,0\n", 0x141, false, 0, 0, 0},
        {"too few numbers ignored", "Char=41,0,0,10\n", 'A', false, 0, 0, 0},
        {"two bytes in quotes ignored", "Char=\"ab\",0,0,10,15,0,0\n", 'a', false, 0, 0, 0},
        {"no code ignored", "Char=,0,0,10,15,0,0\n", 0, false, 0, 0, 0},
        {"carriage returns end lines", "Char=41,0,0,10,15,0,0\r\n\r\nChar=42,0,0,10,20,0,0\r\n", 'B', true, 0,
         0, 20},
        {"other lines ignored", "; a comment\nHeight=99\nChar=41,0,0,10,15,0,0\n", 'A', true, 0, 0, 15},
    };
    for (const SEngineCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto font = Font(c.body);
        const hgeFont::CharPtr glyph = font->GetGlyph(c.code);
        EXPECT_EQ(glyph != nullptr, c.defined);
        if (glyph)
        {
            EXPECT_EQ(glyph->pre, c.pre);
            EXPECT_EQ(glyph->post, c.post);
            // Both start at 1, so the zeros below prove that the call wrote them.
            float hx = 1, hy = 1;
            glyph->sprite->GetHotSpot(&hx, &hy);
            EXPECT_EQ(hx, 0.0f);
            EXPECT_EQ(hy, 0.0f);
        }
        // The height is that of the tallest glyph read: with lines of 15 and 20 it is 20, and a
        // Height line in the file has no say.
        EXPECT_EQ(font->GetHeight(), c.height);
        EXPECT_FALSE(font->HasBMFontGlyphs());
    }
}

TEST_F(hgeFontTest, CharBeforeBitmapHasNoTexture)
{
    const std::string path =
        Write("f.fnt", "[HGEFONT]\nChar=41,0,0,10,15,0,0\nBitmap=page.png\nChar=42,0,0,10,15,0,0\n");
    hgeFont font(path.c_str());
    // Lines are taken in file order. When the line for A is read there is no page texture yet, so
    // A is left out; B comes after the Bitmap line and is kept.
    EXPECT_EQ(font.GetGlyph('A'), nullptr);
    EXPECT_NE(font.GetGlyph('B'), nullptr);
}

TEST_F(hgeFontTest, BitmapPathIsTheFontsFolderPlusTheName)
{
    const std::string path = EngineFont(kGlyphs, "sub/font.fnt");
    hgeFont font(path.c_str());
    ASSERT_FALSE(fake.loadedNames.empty());
    // The font lies in sub, so the bare name page.png must be looked up there and not in the
    // folder above.
    EXPECT_EQ(fake.loadedNames.back(), folder.Path() + "/sub/page.png");
    EXPECT_NE(font.GetPageTexture(0), 0u);
}

TEST_F(hgeFontTest, BadFilesLeaveAnEmptyFontAndALogLine)
{
    struct SCase
    {
        const char* what;
        std::string content;
        const char* logged;
    };
    // The first row differs from the right header by one letter, so a comparison of the beginning
    // alone would let it through.
    const std::vector<SCase> cases = {
        {"wrong first line", "[HGEFONTX]\nBitmap=page.png\nChar=41,0,0,10,15,0,0\n", "has incorrect format"},
        {"bitmap that does not load", "[HGEFONT]\nBitmap=missing.png\nChar=41,0,0,10,15,0,0\n",
         "cannot be loaded"},
    };
    fake.missingPictures.insert(folder.Path() + "/missing.png");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        fake.logLines.clear();
        const std::string path = Write("bad.fnt", c.content);
        hgeFont font(path.c_str());
        EXPECT_EQ(font.GetGlyphCount(), 0u);
        // An unusable file still leaves an object that can be measured and drawn: width 0 and no
        // quads, with one log line for the whole load.
        EXPECT_EQ(font.GetStringWidth("AAA"), 0.0f);
        ASSERT_EQ(fake.logLines.size(), 1u);
        EXPECT_NE(fake.logLines[0].find(c.logged), std::string::npos) << fake.logLines[0];
        font.Render(0, 0, HGETEXT_LEFT, "AAA");
        EXPECT_TRUE(fake.TakeQuads().empty());
    }

    fake.logLines.clear();
    // A file that does not exist behaves like a damaged one, again with a single line.
    hgeFont missing((folder.Path() + "/nothing.fnt").c_str());
    EXPECT_EQ(missing.GetGlyphCount(), 0u);
    EXPECT_EQ(fake.logLines.size(), 1u);
}

TEST_F(hgeFontTest, FormatLineIsTheOneTheEngineWrites)
{
    const std::string path = Write("bad.fnt", "[HGEFONT\n");
    hgeFont font(path.c_str());
    ASSERT_EQ(fake.logLines.size(), 1u);
    // The whole line is compared, with the path as given and the full stop at the end.
    EXPECT_EQ(fake.logLines[0], "Font " + path + " has incorrect format.");
}

struct SWidthCase
{
    const char* what;
    std::wstring text;
    bool multiline;
    // Scale and proportion multiply: 33 * 2 * 0.5 = 33 for AB. Tracking is added after the last
    // glyph too, so AB with 3 is 13 + 3 + 20 + 3 = 39.
    float scale, proportion, tracking, justify;
    float expected;
};

TEST_F(hgeFontTest, Measuring)
{
    // A advances 1 + 10 + 2 = 13, B 20, '?' 8, the blank 5.
    const std::vector<SWidthCase> cases = {
        {"empty", L"", true, 1, 1, 0, 0, 0},
        {"one glyph", L"A", true, 1, 1, 0, 0, 13},
        {"two glyphs", L"AB", true, 1, 1, 0, 0, 33},
        {"missing glyph counts as '?'", L"AZ", true, 1, 1, 0, 0, 21},
        {"first line only", L"A\nBB", false, 1, 1, 0, 0, 13},
        {"widest line", L"A\nBB", true, 1, 1, 0, 0, 40},
        {"runs of line feeds skipped", L"BB\n\n\r\nA", true, 1, 1, 0, 0, 40},
        {"scale and proportion", L"AB", true, 2, 0.5f, 0, 0, 33},
        {"tracking per glyph", L"AB", true, 1, 1, 3, 0, 39},
        {"justify width with a line feed", L"A A\nA", false, 1, 1, 0, 300, 300},
        {"justify width when multiline", L"A", true, 1, 1, 0, 300, 300},
        {"justify ignored on one line", L"A A", false, 1, 1, 0, 300, 31},
        {"justify below natural", L"AB\nA", false, 1, 1, 0, 10, 33},
    };
    auto font = Font();
    for (const SWidthCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One font serves all the rows, so the four settings are written each time; a value left
        // from the row before would distort the next.
        font->SetScale(c.scale);
        font->SetProportion(c.proportion);
        font->SetTracking(c.tracking);
        font->SetJustifyWidth(c.justify);
        // A justify width replaces the measured one if the text has a line feed or is measured as
        // multiline, but it never makes it smaller: AB with 10 stays 33.
        EXPECT_FLOAT_EQ(font->GetStringWidthW(c.text.c_str(), c.multiline), c.expected);
    }
}

TEST_F(hgeFontTest, Utf8WidthIgnoresJustification)
{
    auto font = Font();
    font->SetJustifyWidth(300);
    // The wide call gives 300 for this text and these settings. This one gives the natural first
    // line, 13 + 5 + 13 = 31.
    EXPECT_FLOAT_EQ(font->GetStringWidth("A A\nA", false), 31);
}

TEST_F(hgeFontTest, MissingGlyphWithoutQuestionMarkIsSkipped)
{
    auto font = Font("Char=41,0,0,10,15,0,0\n");
    EXPECT_FLOAT_EQ(font->GetStringWidth("AZA"), 20);
    font->Render(0, 0, HGETEXT_LEFT, "AZA");
    const auto quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 2u);
    // The unknown Z neither draws nor moves the pen, so the second A starts right at the first
    // one's advance of 10.
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 10);
}

TEST_F(hgeFontTest, DrawsOneQuadPerGlyphWithPreAndPost)
{
    auto font = Font();
    font->SetColor(0x80112233);
    font->Render(100, 50, HGETEXT_LEFT, "AZB");
    const auto quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 3u);
    // A: pre 1, width 10, post 2; Z drawn as '?' (8); B 20.
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 101);
    EXPECT_FLOAT_EQ(quads[0].v[1].x, 111);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 50);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 65);
    // The pen moves by 1 + 10 + 2 to 113, two past the right edge of A, because the post spacing
    // belongs to the advance and not to the quad.
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 113);
    EXPECT_FLOAT_EQ(quads[1].v[1].x, 121);
    EXPECT_FLOAT_EQ(quads[2].v[0].x, 121);
    for (const hgeQuad& q : quads)
        for (const hgeVertex& v : q.v)
            EXPECT_EQ(v.col, 0x80112233u);
}

TEST_F(hgeFontTest, AlignmentPerLine)
{
    struct SCase
    {
        int align;
        // The left edges of the quads, so the first includes A's pre spacing of 1: aligned right,
        // A starts at 100 - 13 + 1 = 88 and BB at 100 - 40 = 60.
        float firstLeft, secondLeft;
    };
    // Lines "A" (13 wide) and "BB" (40 wide) drawn at x = 100.
    const std::vector<SCase> cases = {
        {HGETEXT_LEFT, 101, 100},
        {HGETEXT_RIGHT, 100 - 13 + 1, 60},
        {HGETEXT_CENTER, 100 - 6 + 1, 80}, // 13 / 2 truncated to 6
    };
    auto font = Font();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.align);
        font->Render(100, 0, c.align, "A\nBB");
        const auto quads = fake.TakeQuads();
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[0].v[0].x, c.firstLeft);
        EXPECT_FLOAT_EQ(quads[1].v[0].x, c.secondLeft);
        if (c.align == HGETEXT_RIGHT)
        {
            EXPECT_FLOAT_EQ(quads[2].v[1].x, 100); // each line ends at x
        }
    }
}

TEST_F(hgeFontTest, LineAdvanceIsTruncated)
{
    auto font = Font();
    font->SetScale(1.5f);
    font->Render(0, 10, HGETEXT_LEFT, "A\nA");
    const auto quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 2u);
    // The second line is drawn at y 32, not 32.5: the step is cut to a whole number, so lines stay
    // on whole positions if the first one does.
    EXPECT_FLOAT_EQ(quads[1].v[0].y - quads[0].v[0].y, 22); // 15 * 1.5 = 22.5
}

TEST_F(hgeFontTest, JustifiedLinesStretchTheirBlanks)
{
    auto font = Font();
    font->SetJustifyWidth(300);
    // "A A" is 31 wide: its one blank gains 269; the last line is not stretched.
    font->Render(0, 0, HGETEXT_LEFT, "A A\nA A");
    const auto quads = fake.TakeQuads();
    // Blanks are drawn as quads as well, so each line gives three and index 2 is the second A.
    ASSERT_EQ(quads.size(), 6u);
    // The blank grows from 5 to 274, so the second A covers 13 + 274 + 1 = 288 to 298, and its
    // post spacing of 2 fills up to 300.
    EXPECT_FLOAT_EQ(quads[2].v[1].x + 2, 300); // the second A ends the first line at 300
    EXPECT_FLOAT_EQ(quads[5].v[0].x, 19);      // the last line: 13 + 5 + pre 1
}

TEST_F(hgeFontTest, BlendModeAndZReachEveryGlyph)
{
    auto font = Font();
    const hgeFont::CharPtr a = font->GetGlyph('A');
    // A value no font call here would set, used to see whether the next call writes to the sprite.
    a->sprite->SetBlendMode(77); // marks the sprite
    font->SetBlendMode(BLEND_DEFAULT);
    EXPECT_EQ(a->sprite->GetBlendMode(), 77) << "the same value leaves the sprites untouched";
    font->SetBlendMode(BLEND_DEFAULT_Z);
    EXPECT_EQ(a->sprite->GetBlendMode(), BLEND_DEFAULT_Z);
    EXPECT_EQ(font->GetGlyph('B')->sprite->GetBlendMode(), BLEND_DEFAULT_Z);
    font->SetZ(0.25f);
    EXPECT_FLOAT_EQ(font->GetGlyph('B')->sprite->GetZ(3), 0.25f);
}

TEST_F(hgeFontTest, GlyphAndPageTables)
{
    auto font = Font();
    auto glyph = std::make_shared<hgeFont::CharData>();
    // A code above 16 bits must work as a key too, and setting a high code must not make its unset
    // neighbours appear.
    font->SetGlyph(0x1F600, glyph);
    EXPECT_EQ(font->GetGlyph(0x1F600), glyph);
    font->SetGlyph(0x3000, glyph);
    EXPECT_EQ(font->GetGlyph(0x3000), glyph);
    EXPECT_EQ(font->GetGlyph(0x2FFF), nullptr);
    // The largest possible code is simply unknown; a lookup that adds to the code or sizes a table
    // by it would go wrong here.
    EXPECT_EQ(font->GetGlyph(0xFFFFFFFFu), nullptr);

    EXPECT_EQ(font->GetPageTexture(5), 0u);
    font->SetPageTexture(3, 0);
    EXPECT_EQ(font->GetPageCount(), 1u) << "a zero texture does nothing";
}

TEST_F(hgeFontTest, DestructorFreesEveryPageTexture)
{
    const size_t before = fake.LiveTextures();
    {
        // A second Bitmap line replaces page 0; both textures are the font's.
        auto font = Font(std::string(kGlyphs) + "Bitmap=other.png\nChar=43,0,0,5,5,0,0\n");
        EXPECT_EQ(fake.LiveTextures(), before + 2);
        EXPECT_EQ(font->GetPageCount(), 1u);
        // A was read before the second Bitmap line and keeps the texture it was given, although
        // page 0 now shows another. That is why the replaced texture cannot be freed at once.
        EXPECT_NE(font->GetGlyph('A')->sprite->GetTexture(), font->GetGlyph('C')->sprite->GetTexture());
    }
    // The count returns to its start, which includes the texture that is no longer in the page
    // table.
    EXPECT_EQ(fake.LiveTextures(), before);
}

TEST_F(hgeFontTest, ConversionCache)
{
    auto font = Font();
    const std::wstring& first = font->ToWide("A\xC3\xA9");
    EXPECT_EQ(first, std::wstring(L"A\u00E9"));
    // The addresses are compared: the same text must give the very string returned before, and the
    // earlier reference must still hold.
    EXPECT_EQ(&font->ToWide("A\xC3\xA9"), &first) << "answered from the cache";
    EXPECT_EQ(font->ToWide("\xF0\x9F\x98\x80").size(), 2u) << "a surrogate pair";
    EXPECT_EQ(font->ToWide("caf\xE9"), std::wstring(L"caf\u00E9")) << "a Latin-1 byte stands for itself";
    // Ten entries past the limit, so the cache has to cope with being full. The reference taken
    // above is not used again from here on.
    for (size_t i = 0; i < hgeFont::kConversionCacheLimit + 10; ++i)
        font->ToWide(std::to_string(i));
    // One of the early entries: whether it is still cached or converted anew, the answer must be
    // the same.
    EXPECT_EQ(font->ToWide("17"), std::wstring(L"17"));
}

TEST_F(hgeFontTest, PrintfDrawsItsOutputCutAt2047)
{
    auto font = Font();
    font->printf(0, 0, HGETEXT_LEFT, "%s%d", "A", 5);
    EXPECT_EQ(fake.TakeQuads().size(), 2u); // '5' is drawn as '?'
    const std::string longText(3000, 'A');
    font->printf(0, 0, HGETEXT_LEFT, "%s", longText.c_str());
    // Output that is too long is cut and still drawn, with one quad for each of the 2047
    // characters that remain.
    EXPECT_EQ(fake.TakeQuads().size(), 2047u);
}

TEST_F(hgeFontTest, BuiltInFontHasEveryCodeFromTheBlank)
{
    const HTEXTURE texture = Corvane::CreateSystemFontTexture(&fake);
    // The inner block ends the font's life before the texture is looked up again below.
    ASSERT_NE(texture, 0u);
    {
        hgeFont font(texture);
        EXPECT_EQ(font.GetName(), "SystemFont");
        // Codes 0x20 to 0xFF make 256 - 32 = 224 glyphs; 0x1F, one below the blank, has none.
        EXPECT_EQ(font.GetGlyphCount(), 224u);
        EXPECT_EQ(font.GetHeight(), 32.0f);
        EXPECT_EQ(font.GetGlyph(0x1F), nullptr);
        ASSERT_NE(font.GetGlyph(0xFF), nullptr);
        EXPECT_EQ(font.GetGlyph('A')->pre, -1.0f);
        EXPECT_EQ(font.GetGlyph('A')->sprite->GetTexture(), texture);
        // The picture has ink where the glyph of 'A' is and none in the blank's cell.
        float x, y, w, h;
        font.GetGlyph('A')->sprite->GetTextureRect(&x, &y, &w, &h);
        const auto& pixels = fake.textures[texture].pixels;
        int ink = 0, blankInk = 0;
        // Walks the glyph's cell in a picture whose rows are 512 texels long and counts the texels
        // with an alpha above 0.
        for (int r = 0; r < int(h); ++r)
            for (int c = 0; c < int(w); ++c)
                ink += pixels[size_t(int(y) + r) * 512 + size_t(int(x) + c)] >> 24 ? 1 : 0;
        font.GetGlyph(' ')->sprite->GetTextureRect(&x, &y, &w, &h);
        for (int r = 0; r < int(h); ++r)
            for (int c = 0; c < int(w); ++c)
                blankInk += pixels[size_t(int(y) + r) * 512 + size_t(int(x) + c)] >> 24 ? 1 : 0;
        EXPECT_GT(ink, 50);
        EXPECT_EQ(blankInk, 0);
    }
    EXPECT_EQ(fake.textures.count(texture), 0u) << "the font frees the texture it was given";
}

} // namespace

namespace
{

TEST_F(hgeFontTest, XmlFont)
{
    Write("x/xml.fnt",
          "<?xml version=\"1.0\"?>\n<font>\n"
          "  <info face=\"Arial\" size=\"32\"/>\n"
          "  <common lineHeight=\"32\" pages=\"1\"/>\n"
          "  <pages><page id=\"0\" file=\"xml_0.png\"/></pages>\n"
          "  <chars count=\"3\">\n"
          "    <char id=\"65\" x=\"1\" y=\"2\" width=\"10\" height=\"20\" xoffset=\"1\" yoffset=\"2\" "
          "xadvance=\"11\" page=\"0\"/>\n"
          "    <char id=\"65\" x=\"1\" y=\"2\" width=\"12\" height=\"22\" xoffset=\"1\" yoffset=\"2\" "
          "xadvance=\"13\" page=\"0\"/>\n"
          "    <char id=\"66\" x=\"1\" y=\"2\" width=\"10\" height=\"40\" xadvance=\"9\" page=\"3\"/>\n"
          "    <char x=\"1\" y=\"2\" width=\"10\" height=\"50\" page=\"0\"/>\n"
          "  </chars>\n</font>\n");
    hgeFont font((folder.Path() + "/x/xml.fnt").c_str());
    EXPECT_TRUE(font.HasBMFontGlyphs());
    ASSERT_EQ(fake.loadedNames.size(), 1u);
    EXPECT_EQ(fake.loadedNames[0], folder.Path() + "/x/xml_0.png");
    ASSERT_NE(font.GetGlyph('A'), nullptr);
    // The reverse of the engine format, where the first definition is kept: the advance is the
    // second record's 13, not 11.
    EXPECT_EQ(font.GetGlyph('A')->xAdvance, 13.0f) << "a later char replaces the earlier";
    EXPECT_EQ(font.GetGlyph('B'), nullptr) << "a char on a page without texture is skipped";
    // The skipped records are 40 and 50 high and the common line height is 32, so 22 shows that
    // none of them was taken into account.
    EXPECT_EQ(font.GetHeight(), 22.0f) << "the tallest glyph, not the line height";
    EXPECT_EQ(font.GetGlyphCount(), 1u) << "a char without an id is skipped";
}

TEST_F(hgeFontTest, BrokenXmlFontIsEmpty)
{
    // The text breaks off inside an attribute, after a valid beginning, so the file is recognised
    // as XML before it fails.
    const std::string path =
        Write("broken.fnt", "<?xml version=\"1.0\"?>\n<font><pages><page id=\"0\" file=");
    hgeFont font(path.c_str());
    EXPECT_EQ(font.GetGlyphCount(), 0u);
    EXPECT_EQ(fake.logLines.size(), 1u);
}

} // namespace

namespace
{

// Rows of drawn quads: the y of each quad's top, and its left x.
struct SDrawn
{
    // The three lists run in drawing order and share their index: entry 2 in each belongs to the
    // third quad. The right edge is that of the top corner.
    std::vector<float> ys, xs, rights;
};

// Taking the quads empties the fake's list, so a later call sees just what was drawn since.
SDrawn Drawn(testing_support::FontFakeHge& fake)
{
    SDrawn d;
    for (const hgeQuad& q : fake.TakeQuads())
    {
        d.ys.push_back(q.v[0].y);
        d.xs.push_back(q.v[0].x);
        d.rights.push_back(q.v[1].x);
    }
    return d;
}

TEST_F(hgeFontTest, BoxWrapsAfterBlanks)
{
    auto font = Font();
    // "AA " is 31 wide: two of them do not fit 40.
    font->printfb(0, 0, 40, 100, HGETEXT_LEFT | HGETEXT_TOP, "%s", "AA AA AA");
    const SDrawn d = Drawn(fake);
    ASSERT_EQ(d.ys.size(), 8u);
    // A second "AA " would bring the line to 62, beyond 40. The blank stays at the end of the line
    // it closes and is drawn there, which makes 3 + 3 + 2 quads.
    EXPECT_EQ(d.ys, (std::vector<float>{0, 0, 0, 15, 15, 15, 30, 30}));
}

TEST_F(hgeFontTest, BoxAnchors)
{
    struct SCase
    {
        int align;
        // Right and bottom count from the far edges: x = 10 + 100 - 13 + 1 = 98 and y = 20 + 100 -
        // 30 = 90. Centred, y is 20 + 50 - 15 = 55.
        float firstX, firstY;
    };
    // Two lines ("A\n" given, "A" 13 wide): the text is 30 high in a 100 x 100 box at (10, 20).
    const std::vector<SCase> cases = {
        {HGETEXT_LEFT | HGETEXT_TOP, 11, 20},
        {HGETEXT_RIGHT | HGETEXT_BOTTOM, 110 - 13 + 1, 90},
        {HGETEXT_CENTER | HGETEXT_MIDDLE, 60 - 6 + 1, 55},
    };
    auto font = Font();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.align);
        font->printfb(10, 20, 100, 100, c.align, "A\nA");
        const SDrawn d = Drawn(fake);
        ASSERT_EQ(d.xs.size(), 2u);
        EXPECT_FLOAT_EQ(d.xs[0], c.firstX);
        EXPECT_FLOAT_EQ(d.ys[0], c.firstY);
    }
}

TEST_F(hgeFontTest, WrappedRightAlignedLineKeepsItsBlank)
{
    auto font = Font();
    font->printfb(0, 0, 40, 100, HGETEXT_RIGHT, "AA AA");
    const SDrawn d = Drawn(fake);
    ASSERT_EQ(d.xs.size(), 5u);
    // The line is "AA ", 31 wide with its blank, so it starts at 9 and the letters end 5 short of
    // the edge. The unwrapped last line has no such blank, just A's post spacing of 2.
    EXPECT_FLOAT_EQ(d.rights[2], 40) << "the blank ends the first line";
    EXPECT_FLOAT_EQ(d.rights[4] + 2, 40);
}

TEST_F(hgeFontTest, WideWordStaysOnItsLine)
{
    auto font = Font();
    font->printfb(0, 0, 20, 100, HGETEXT_LEFT, "A\nAAAA A");
    const SDrawn d = Drawn(fake);
    ASSERT_EQ(d.ys.size(), 7u);
    // The word of 52 is wider than the box but already starts a line, so breaking before it would
    // gain nothing. The break comes after its blank, and the last A goes to the third line.
    EXPECT_EQ(d.ys, (std::vector<float>{0, 15, 15, 15, 15, 15, 30})) << "no empty line";
    EXPECT_GT(d.rights[4], 20) << "drawn past the box edge";
}

TEST_F(hgeFontTest, BoxBreaksBetweenIdeographs)
{
    auto font = Font();
    for (unsigned code : {0x3042u, 0x3044u, 0x3002u, 0x300Cu})
    {
        // Copying the glyph of B gives these codes a known width; without an entry they would be
        // drawn as '?' and be 8 wide.
        auto glyph = std::make_shared<hgeFont::CharData>(*font->GetGlyph('B')); // 20 wide
        font->SetGlyph(code, glyph);
    }
    // Four ideographs fit 80; the full stop may not begin a line, the opening mark not end one.
    font->printfb(0, 0, 50, 100, HGETEXT_LEFT,
                  "\xE3\x81\x82\xE3\x81\x84\xE3\x80\x82\xE3\x80\x8C\xE3\x81\x82");
    const SDrawn d = Drawn(fake);
    EXPECT_EQ(d.ys, (std::vector<float>{0, 15, 15, 30, 30}));
}

TEST_F(hgeFontTest, BoxTextIsCutAt4095Units)
{
    auto font = Font();
    // The box is wide enough to keep everything on one line, so the count shows the length limit
    // alone, which is higher than the 2047 of printf.
    font->printfb(0, 0, 1e9f, 100, HGETEXT_LEFT, "%s", std::string(5000, 'A').c_str());
    EXPECT_EQ(fake.TakeQuads().size(), 4095u);
}

TEST_F(hgeFontTest, WrappedLineCount)
{
    struct SCase
    {
        const char* text;
        float width;
        int lines;
    };
    // A is 13 wide, the blank 5.
    const std::vector<SCase> cases = {
        {"", 10, 1},         {"AAAA", 10, 1},
        {"AA AA", 40, 2},    {"AA AA", 60, 1},
        {"AA AA AA", 40, 3}, {"A\nA", 100, 2},
        {"AAAA AA", 30, 2},  {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 5, 1},
    };
    auto font = Font();
    for (const SCase& c : cases)
        EXPECT_EQ(font->GetWrappedLineCount(c.width, c.text), c.lines) << c.text << " at " << c.width;
}

} // namespace

#include "platform/helpers/hgeResourceManager.h"

namespace
{

TEST_F(hgeFontTest, ResourceScriptFontsAreOurFonts)
{
    const std::string font = EngineFont(kGlyphs);
    const std::string script =
        Write("main.res", "Font title\n{\n filename=" + font +
                              "\n color=FF00FF00\n scale=2\n tracking=1.5\n"
                              " spacing=1.25\n z=0.25\n blendmode=COLORMUL,ALPHABLEND,ZWRITE\n}\n");
    // Has to come before the manager makes its fonts, since from then on Font resources in scripts
    // are built as this class.
    hgeFont::InstallResourceFactory();
    {
        hgeResourceManager resources(script.c_str());
        hgeFont* made = resources.GetFont("title");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetColor(), 0xFF00FF00u);
        EXPECT_EQ(made->GetScale(), 2.0f);
        EXPECT_EQ(made->GetTracking(), 1.5f);
        EXPECT_EQ(made->GetSpacing(), 1.25f);
        EXPECT_EQ(made->GetZ(), 0.25f);
        // The three flags of the script together make up this value, the one with depth writing.
        EXPECT_EQ(made->GetBlendMode(), BLEND_DEFAULT_Z);
        EXPECT_EQ(made->GetGlyphCount(), 4u);
    }
    // The factory is set for the whole program, so it is taken out again for the tests that
    // follow.
    hgeResourceManager::SetFontFactory(nullptr, nullptr);
}

// A Font resource whose file gives no font is not made, and its line names the file as the
// script spells it.
TEST_F(hgeFontTest, ResourceScriptFontThatCannotBeLoadedIsNotMade)
{
    const std::string wrong = Write("fonts/Wrong.fnt", "[HGEFONTS]\nBitmap=page.png\n");
    const std::string script = Write("main.res", "Font gone\n{\n filename=data\\Fonts\\Gone.fnt\n}\n"
                                                 "Font wrong\n{\n filename=" +
                                                     wrong + "\n}\n");
    hgeFont::InstallResourceFactory();
    {
        hgeResourceManager resources(script.c_str());
        // Cleared after the script was parsed, so the lines counted below come from asking for the
        // fonts.
        fake.logLines.clear();
        EXPECT_EQ(resources.GetFont("gone"), nullptr);
        EXPECT_EQ(resources.GetFont("wrong"), nullptr);
        // Asked for a second time on purpose: the failure is remembered, and its line must still
        // appear once.
        EXPECT_EQ(resources.GetFont("wrong"), nullptr);
        const std::vector<std::string> lines(fake.logLines.begin(), fake.logLines.end());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Font 'gone': cannot load data\\Fonts\\Gone.fnt"), 1)
            << ::testing::PrintToString(lines);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Font 'wrong': cannot load " + wrong), 1)
            << ::testing::PrintToString(lines);
    }
    hgeResourceManager::SetFontFactory(nullptr, nullptr);
}

} // namespace

namespace
{

// Writes the low byte first. Negative numbers come out in two's complement, so -2 becomes FE FF,
// which the range test below relies on.
std::string Le16(int v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// Four bytes, low one first: 65 becomes 41 00 00 00. The shift works on an unsigned value, so a
// negative number is well defined too.
std::string Le32(int64_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += char((uint64_t(v) >> (8 * i)) & 0xFF);
    return s;
}

// A binary BMFont: one page, and a char record per entry {id, x, y, w, h, xoffset, yoffset, xadvance}.
std::string BinaryFont(int lineHeight, const std::vector<std::vector<int>>& chars)
{
    // Five numbers of two bytes and five single bytes make the 15 bytes of a common block. The
    // fifth number is the page count, 1.
    std::string common = Le16(lineHeight) + Le16(20) + Le16(256) + Le16(256) + Le16(1) + std::string(5, '\0');
    std::string records;
    for (const std::vector<int>& c : chars)
    {
        records += Le32(c[0]);
        // A row must hold eight values, the id and seven numbers. With the two closing bytes a
        // record is 4 + 14 + 2 = 20 bytes long, and a reader finds the number of records by
        // dividing the block size by that.
        for (size_t i = 1; i < 8; ++i)
            records += Le16(c[i]);
        // The length is passed because the first byte is zero; without it the string would be
        // empty and the records too short.
        records += std::string("\0\x0F", 2);
    }
    // The name's closing zero is part of the block and of its size: 8 + 1 = 9 bytes.
    const std::string page = "page.png" + std::string(1, '\0');
    // After the four header bytes follow blocks made of a type byte, a size and the data: 2 for
    // the common values, 3 for the page names, 4 for the chars.
    return std::string("BMF\x03", 4) + "\x02" + Le32(int64_t(common.size())) + common + "\x03" +
           Le32(int64_t(page.size())) + page + "\x04" + Le32(int64_t(records.size())) + records;
}

} // namespace

TEST_F(hgeFontTest, ValuesOutOfRangeAreSkippedWithOneLogLineNamingTheFont)
{
    const std::string good = "char id=66 x=0 y=0 width=10 height=15 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    const std::string text = "common lineHeight=20 pages=1\npage id=0 file=\"page.png\"\n";
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<font><pages><page id=\"0\" file=\"page.png\"/></pages><chars>"
        "<char id=\"66\" x=\"0\" y=\"0\" width=\"10\" height=\"15\" xadvance=\"10\" page=\"0\"/>";
    struct SCase
    {
        const char* what;
        std::string content;
    };
    // The first line of kGlyphs, the one for A, is 22 characters long with its line feed. Cutting
    // it off leaves the bad line as the only definition of A; otherwise the good one would come
    // first and win.
    const std::vector<SCase> cases = {
        {"engine: a height beyond any texture",
         std::string(kGlyphs).substr(22) + "Char=41,0,0,10,2000000000,0,0\n"},
        {"engine: a negative width", std::string(kGlyphs).substr(22) + "Char=41,0,0,-5,15,0,0\n"},
        {"engine: a number beyond an int",
         std::string(kGlyphs).substr(22) + "Char=41,99999999999,0,10,15,0,0\n"},
        {"engine: a spacing beyond any texture",
         std::string(kGlyphs).substr(22) + "Char=41,0,0,10,15,40000,0\n"},
        {"text: an advance beyond 16 bits",
         text + good + "char id=65 x=0 y=0 width=10 height=15 xadvance=70000\n"},
        {"text: a negative height", text + good + "char id=65 x=0 y=0 width=10 height=-3 xadvance=10\n"},
        {"text: an offset beyond an int",
         text + good + "char id=65 x=0 y=0 width=10 height=3 xoffset=-9999999999\n"},
        {"binary: a negative width",
         BinaryFont(20, {{66, 0, 0, 10, 15, 0, 0, 10}, {65, 0, 0, -2, 15, 0, 0, 10}})},
        {"xml: a position beyond 16 bits",
         xml + "<char id=\"65\" x=\"70000\" y=\"0\" width=\"10\" height=\"15\" page=\"0\"/></chars></font>"},
        {"xml: a negative width",
         xml + "<char id=\"65\" x=\"0\" y=\"0\" width=\"-10\" height=\"15\" page=\"0\"/></chars></font>"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        fake.logLines.clear();
        // Contents starting with a capital "Char" are bare glyph lines and need the engine header
        // around them; the others are complete files and are written as they are.
        const bool engine = c.content.rfind("Char", 0) == 0;
        const std::string path = engine ? EngineFont(c.content, "range.fnt") : Write("range.fnt", c.content);
        hgeFont font(path.c_str());
        EXPECT_EQ(font.GetGlyph('A'), nullptr) << "the glyph with a value out of range is left out";
        EXPECT_NE(font.GetGlyph('B'), nullptr) << "the others are read";
        // A height of 2000000000 must not survive in the font's height after its glyph was
        // dropped.
        EXPECT_LE(font.GetHeight(), 20.0f);
        ASSERT_EQ(fake.logLines.size(), 1u);
        EXPECT_NE(fake.logLines[0].find(path), std::string::npos) << fake.logLines[0];
        font.SetScale(1.5f);
        // No result is checked: the call has to get through measuring, centring and the cut line
        // step with A left out.
        font.Render(0, 0, HGETEXT_CENTER, "AB\nBA");
    }
}

TEST_F(hgeFontTest, CommonValuesBeyondTheirFieldsMakeTheFileDamaged)
{
    // A bad common value costs the whole file, whereas a bad char costs just its own glyph.
    for (const std::string content :
         {"common lineHeight=40000 pages=1\n", "common lineHeight=10 base=-99999 pages=1\n",
          "common lineHeight=10 scaleW=9999999999 pages=1\n"})
    {
        SCOPED_TRACE(content.substr(0, 30));
        fake.logLines.clear();
        const std::string path = Write("common.fnt", content);
        hgeFont font(path.c_str());
        EXPECT_EQ(font.GetGlyphCount(), 0u);
        ASSERT_EQ(fake.logLines.size(), 1u);
        EXPECT_NE(fake.logLines[0].find(path), std::string::npos) << fake.logLines[0];
    }
}

TEST_F(hgeFontTest, HugeScalesKeepLinesInOrder)
{
    // Scales and spacings come from resource scripts; the truncated line
    // advance must not overflow whatever they are.
    auto font = Font();
    for (float scale : {1e30f, -1e30f, std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(scale);
        // Scale and spacing are tried one at a time, so the scale left by the previous round is
        // put back to 1 first.
        font->SetScale(1);
        font->SetSpacing(scale);
        font->Render(0, 0, HGETEXT_LEFT, "A\nA");
        const SDrawn d = Drawn(fake);
        ASSERT_EQ(d.ys.size(), 2u);
        EXPECT_EQ(d.ys[0], 0.0f);
        // The step is 15 times the spacing, far beyond an int. Its sign must survive the cut, so
        // the second line lies below the first for a positive value and above it for a negative
        // one.
        EXPECT_EQ(std::signbit(d.ys[1]), std::signbit(scale)) << d.ys[1];
        font->SetSpacing(1);
        font->SetScale(scale);
        // Centring cuts half the line width to a whole number, which is the other place where a
        // huge scale could overflow.
        font->Render(0, 0, HGETEXT_CENTER, "AB");
        (void)Drawn(fake);
    }
}
