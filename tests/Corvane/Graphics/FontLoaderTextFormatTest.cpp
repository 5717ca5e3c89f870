/*
 * Checks how text .fnt files become font data, first through the loader alone and then through
 * hgeFont. The loader tests write a small file, parse it into a CFontData and compare its fields:
 * the common line sizes the page list, page lines fill it by id, and char and kerning lines fill
 * the character map. The last two tests give hgeFont a path and follow the data on into loaded
 * textures, glyphs and drawn quads, using the fake engine's records.
 */
#include "Corvane/Graphics/FontLoaderTextFormat.h"

#include "Corvane/Graphics/hgeFont.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/FontTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using acGraphics::CFontData;
using acGraphics::CFontLoaderTextFormat;
using testing_support::FontTest;

namespace
{

class FontLoaderTextFormatTest : public FontTest
{
protected:
    // Parses `content` as the file "fonts/f.fnt" given by `fontName`.
    bool Parse(const std::string& content, CFontData& data, const std::string& fontName = "fonts/f.fnt")
    {
        // The file on disk has a fixed name, while fontName goes to the loader separately. That
        // lets a test vary the folder put before the page names without creating such a folder.
        const std::string path = Write("f.fnt", content);
        std::ifstream file(path, std::ios::binary);
        CFontLoaderTextFormat loader(file, &data, fontName);
        const bool ok = loader.Parse();
        EXPECT_FALSE(file.is_open()) << "Parse closes the file";
        return ok;
    }
};

TEST_F(FontLoaderTextFormatTest, SplitsRecordsIntoPairs)
{
    // One line covers several rules: blanks around '=' are skipped, a quoted value keeps both its
    // quotes and its inner blank, and "stray" stops the reading, so end=1 after it is lost too.
    const auto line = CFontLoaderTextFormat::SplitLine("page id = 0  file=\"my page.png\" stray end=1");
    EXPECT_EQ(line.name, "page");
    ASSERT_EQ(line.pairs.size(), 2u) << "a key without '=' ends the pairs";
    EXPECT_EQ(line.pairs[0], std::make_pair(std::string("id"), std::string("0")));
    EXPECT_EQ(line.pairs[1], std::make_pair(std::string("file"), std::string("\"my page.png\"")));
}

TEST_F(FontLoaderTextFormatTest, ReadsEveryRecord)
{
    CFontData data;
    // The first two lines end in \r\n and the rest in \n, so both line ends must parse alike. Page
    // 7 lies outside pages=2 and must not make the list grow.
    ASSERT_TRUE(
        Parse("info face=\"Arial\" size=32 outline=2\r\n"
              "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
              "page id=0 file=\"a_0.png\"\n"
              "page id=1 file=\"a_1.png\"\n"
              "page id=7 file=\"beyond.png\"\n"
              "chars count=3\n"
              "char id=65 x=1 y=2 width=10 height=20 xoffset=-1 yoffset=3 xadvance=11 page=1 chnl=15\n"
              "char id=66 x=9 y=8\n"
              "char id=65 x=99 y=99 width=99 height=99 xoffset=0 yoffset=0 xadvance=0 page=0 chnl=1\n"
              "char id=-1 x=5 y=5 width=5 height=5 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=4\n"
              "kerning first=65 second=66 amount=-2\n"
              "kerning first=67 second=65 amount=1\n"
              "kerning first=300 second=65 amount=1\n",
              data));
    EXPECT_EQ(data.lineHeight, 32);
    EXPECT_EQ(data.base, 26);
    EXPECT_EQ(data.scaleWidth, 256);
    ASSERT_EQ(data.pageFiles.size(), 2u);
    EXPECT_EQ(data.pageFiles[0], "fonts\\a_0.png");
    EXPECT_EQ(data.pageFiles[1], "fonts\\a_1.png");
    // Four char lines leave two entries: the second 65 is dropped and id -1 goes to
    // defaultCharacter. The kerning lines for 67 and 300, which have no char line, must not create
    // entries either.
    ASSERT_EQ(data.characters.size(), 2u);
    const CFontData::SCharacter& a = data.characters.at(65);
    EXPECT_EQ(a.x, 1) << "the first record of an id stays";
    EXPECT_EQ(a.width, 10);
    EXPECT_EQ(a.xOffset, -1);
    EXPECT_EQ(a.xAdvance, 11);
    EXPECT_EQ(a.page, 1);
    EXPECT_EQ(a.channelMask, 0) << "15 is not one channel";
    // Kerning is a flat list of second id and amount in turn, held by the first character. The
    // pair 67, 65 therefore adds nothing here, although 65 is its second half.
    EXPECT_EQ(a.kerning, (std::vector<int32_t>{66, -2}));
    const CFontData::SCharacter& b = data.characters.at(66);
    EXPECT_EQ(b.y, 8);
    EXPECT_EQ(b.width, 0) << "missing keys count as 0";
    EXPECT_EQ(data.defaultCharacter.width, 5);
    EXPECT_EQ(data.defaultCharacter.channelMask, 1);
}

TEST_F(FontLoaderTextFormatTest, EdgeCases)
{
    struct SCase
    {
        const char* what;
        std::string content;
        std::string fontName;
        std::vector<std::string> pages;
    };
    // Page names show most of these rules. The quotes are removed by cutting one character from
    // each end without looking at them, so abc.png becomes bc.pn. The page list exists only from
    // the common line on, and each common line makes it anew.
    const std::vector<SCase> cases = {
        {"unquoted file loses its first and last characters",
         "common pages=1\npage id=0 file=abc.png\n",
         "f.fnt",
         {"bc.pn"}},
        {"a font without a folder", "common pages=1\npage id=0 file=\"p.png\"\n", "f.fnt", {"p.png"}},
        {"slashes become backslashes",
         "common pages=1\npage id=0 file=\"p.png\"\n",
         "a/b\\c/f.fnt",
         {"a\\b\\c\\p.png"}},
        {"a second common line empties the pages",
         "common pages=1\npage id=0 file=\"p.png\"\ncommon pages=2\n",
         "f.fnt",
         {"", ""}},
        {"a page before the common line is ignored",
         "page id=0 file=\"p.png\"\ncommon pages=1\n",
         "f.fnt",
         {""}},
        {"a value that is not a number is 0", "common pages=x1\n", "f.fnt", {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFontData data;
        ASSERT_TRUE(Parse(c.content, data, c.fontName));
        EXPECT_EQ(data.pageFiles, c.pages);
    }
}

TEST_F(FontLoaderTextFormatTest, ImpossiblePageCountFails)
{
    // A negative count, one that is too large and one beyond 32 bits must all be refused before
    // the list is sized. Parse then returns false and pageFiles stays empty.
    for (const char* pages : {"pages=-1", "pages=100000", "pages=99999999999999"})
    {
        SCOPED_TRACE(pages);
        CFontData data;
        EXPECT_FALSE(Parse(std::string("common lineHeight=3 ") + pages + "\n", data));
        EXPECT_TRUE(data.pageFiles.empty());
    }
}

TEST_F(FontLoaderTextFormatTest, FontImportsTheRecord)
{
    const std::string path = Write("text.fnt", "info face=x\n"
                                               "common lineHeight=30 base=25 scaleW=256 scaleH=256 pages=1\n"
                                               "page id=0 file=\"text_0.png\"\n"
                                               "char id=65 x=1 y=2 width=10 height=20 xoffset=2 yoffset=4 "
                                               "xadvance=12 page=0 chnl=15\n"
                                               "char id=66 x=1 y=2 width=10 height=20 xoffset=0 yoffset=0 "
                                               "xadvance=9 page=5 chnl=15\n");
    hgeFont font(path.c_str());
    EXPECT_TRUE(font.HasBMFontGlyphs());
    EXPECT_EQ(font.GetHeight(), 30.0f) << "the line height";
    // Both characters share the one listed page, so a single texture is loaded. The expected name
    // needs backslashes throughout, because the loader also converts the slashes of the folder.
    ASSERT_EQ(fake.loadedNames.size(), 1u);
    std::string expected = folder.Path() + "/text_0.png";
    for (char& c : expected)
        c = c == '/' ? '\\' : c;
    EXPECT_EQ(fake.loadedNames[0], expected);
    ASSERT_NE(font.GetGlyph('A'), nullptr);
    EXPECT_EQ(font.GetGlyph('A')->sprite->GetTexture(), font.GetPageTexture(0));
    EXPECT_EQ(font.GetGlyph('B')->sprite->GetTexture(), 0u) << "a page beyond the list";

    // BMFont metrics: drawn at the offsets, advanced by x advance (scaled).
    font.SetScale(2);
    font.Render(100, 10, HGETEXT_LEFT, "AA");
    const auto quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 2u);
    // At scale 2 the first A starts at 100 + 2*2 = 104 and 10 + 4*2 = 18 and ends at 104 + 10*2 =
    // 124. The pen moves 12*2 = 24, so the second starts at 124 + 4 = 128.
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 104);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 18);
    EXPECT_FLOAT_EQ(quads[0].v[1].x, 124);
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 128);
    EXPECT_FLOAT_EQ(font.GetStringWidth("AA"), 48);
}

TEST_F(FontLoaderTextFormatTest, PageThatDoesNotLoadEndsTheImport)
{
    std::string missing = folder.Path() + "/gone.png";
    for (char& c : missing)
        c = c == '/' ? '\\' : c;
    // The fake compares names as the loader asks for them, so the path must be entered with
    // backslashes or the picture would load.
    fake.missingPictures.insert(missing);
    const std::string path = Write("gone.fnt", "common lineHeight=30 pages=1\npage id=0 file=\"gone.png\"\n"
                                               "char id=65 x=1 y=2 width=10 height=20 xadvance=12\n");
    hgeFont font(path.c_str());
    // The char line is valid, yet no glyph may remain once its page has failed, and the failure is
    // logged once.
    EXPECT_EQ(font.GetGlyphCount(), 0u);
    EXPECT_FALSE(font.HasBMFontGlyphs());
    EXPECT_EQ(fake.logLines.size(), 1u);
}

} // namespace
