/*
 * Builds small binary BMFont files in memory, byte by byte, and checks what the loader and the
 * font class make of them. The helpers compose a file from a signature and typed, length-prefixed
 * blocks; the fixture writes it to disk and parses it. Some tests look at the parsed data
 * directly, while others import through hgeFont, where a damaged file must leave an empty font
 * instead of a partly filled one.
 */
#include "Corvane/Graphics/FontLoaderBinaryFormat.h"

#include "Corvane/Graphics/hgeFont.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using acGraphics::CFontData;
using acGraphics::CFontLoaderBinaryFormat;
using testing_support::FontTest;

namespace
{

// Little-endian writers for the fixtures.
void Put8(std::string& s, int v)
{
    // The cast keeps the low eight bits, so -1 is written as 0xFF.
    s.push_back(char(uint8_t(v)));
}
void Put16(std::string& s, int v)
{
    Put8(s, v & 0xFF);
    Put8(s, (v >> 8) & 0xFF);
}
// Takes a 64-bit value so that both sizes and negative numbers fit. It is made unsigned before
// shifting, so -20 comes out as EC FF FF FF.
void Put32(std::string& s, int64_t v)
{
    for (int i = 0; i < 4; ++i)
        Put8(s, int((uint64_t(v) >> (8 * i)) & 0xFF));
}
// Writes the type byte, a four-byte size and the content. The size leaves out this five-byte
// header.
std::string Block(int type, const std::string& content)
{
    std::string s;
    Put8(s, type);
    Put32(s, int64_t(content.size()));
    return s + content;
}
// Gives a block of 15 content bytes, 20 with the header.
std::string Common(int lineHeight, int pages)
{
    std::string c;
    Put16(c, lineHeight);
    Put16(c, 26);  // base
    Put16(c, 256); // scale width
    Put16(c, 128); // scale height
    Put16(c, pages);
    Put8(c, 1); // packed
    Put8(c, 0);
    Put8(c, 0);
    Put8(c, 0);
    Put8(c, 0);
    return Block(2, c);
}
// One character record is 20 bytes: a four-byte id, seven 16-bit fields, then page and channel.
// Records are joined without separators, so the loader has to derive their number from the block
// size.
std::string Char(int id, int x, int y, int w, int h, int xo, int yo, int xa, int page, int chnl)
{
    std::string c;
    Put32(c, id);
    for (int v : {x, y, w, h, xo, yo, xa})
        Put16(c, v);
    Put8(c, page);
    Put8(c, chnl);
    return c;
}
std::string Kerning(int first, int second, int amount)
{
    std::string c;
    Put32(c, first);
    Put32(c, second);
    Put16(c, amount);
    return c;
}
// Only the outline byte at offset 13 matters to the tests; the other fixed fields are zero. The
// font name follows with its terminating zero.
std::string Info(int outline)
{
    std::string c(14, '\0');
    c[13] = char(outline);
    return Block(1, c + "Arial" + std::string(1, '\0'));
}
const std::string kSignature = std::string("BMF") + char(3);

class FontLoaderBinaryFormatTest : public FontTest
{
protected:
    // Parses content from a real file and checks what must hold either way: the stream is closed
    // afterwards, and a failure leaves an error text. The font path passed in differs from the
    // file's real place, so page names show which of the two they are built from.
    bool Parse(const std::string& content, CFontData& data, int* outline = nullptr)
    {
        const std::string path = Write("f.fnt", content);
        std::ifstream file(path, std::ios::binary);
        CFontLoaderBinaryFormat loader(file, &data, "fonts/f.fnt");
        const bool ok = loader.Parse();
        EXPECT_FALSE(file.is_open()) << "Parse closes the file";
        if (!ok)
        {
            EXPECT_FALSE(loader.Error().empty());
        }
        if (outline)
            *outline = loader.GetOutlineThickness();
        return ok;
    }
};

TEST_F(FontLoaderBinaryFormatTest, ReadsEveryBlock)
{
    const std::string file =
        kSignature + Info(3) + Common(32, 2) + Block(3, std::string("p0.png") + '\0' + "p1.png" + '\0') +
        Block(4, Char(65, 1, 2, 10, 20, -1, 3, 11, 1, 2) + Char(66, 5, 6, 7, 8, 0, 0, 9, 0, 8) +
                     Char(65, 9, 9, 9, 9, 9, 9, 9, 0, 1)) +
        Block(5, Kerning(65, 66, -3) + Kerning(70, 65, 1));
    CFontData data;
    int outline = 0;
    ASSERT_TRUE(Parse(file, data, &outline));
    EXPECT_EQ(outline, 3);
    EXPECT_EQ(data.lineHeight, 32);
    EXPECT_EQ(data.scaleHeight, 128);
    EXPECT_EQ(data.pageFiles, (std::vector<std::string>{"fonts\\p0.png", "fonts\\p1.png"}));
    ASSERT_EQ(data.characters.size(), 2u);
    const CFontData::SCharacter& a = data.characters.at(65);
    EXPECT_EQ(a.x, 1) << "the first record of an id stays";
    EXPECT_EQ(a.xOffset, -1) << "16-bit fields are signed";
    EXPECT_EQ(a.page, 1);
    // Each channel bit moves to the lowest bit of its own byte: 2 is bit 1 and gives 0x100, 8 is
    // bit 3 and gives 0x1000000.
    EXPECT_EQ(a.channelMask, 0x100);
    // Kerning is stored with the first character of the pair as a flat list, the second id
    // followed by the amount.
    EXPECT_EQ(a.kerning, (std::vector<int32_t>{66, -3}));
    EXPECT_EQ(data.characters.at(66).channelMask, 0x1000000);
}

TEST_F(FontLoaderBinaryFormatTest, PartialRecordsAndUnendedNames)
{
    const std::string file = kSignature + Common(20, 2) + Block(3, std::string("a.png") + '\0' + "b.png") +
                             Block(4, Char(65, 1, 2, 3, 4, 5, 6, 7, 0, 1) + std::string(7, 'x'));
    CFontData data;
    ASSERT_TRUE(Parse(file, data));
    EXPECT_EQ(data.pageFiles, (std::vector<std::string>{"fonts\\a.png", "fonts\\b.png"}));
    EXPECT_EQ(data.characters.size(), 1u);
}

TEST_F(FontLoaderBinaryFormatTest, DamagedFilesFail)
{
    struct SCase
    {
        const char* what;
        std::string content;
    };
    std::string negative = kSignature;
    Put8(negative, 4);
    Put32(negative, -20);
    const std::vector<SCase> cases = {
        {"version 2", std::string("BMF") + char(2) + Common(20, 1)},
        {"too short for a signature", "BM"},
        {"unknown block type", kSignature + Block(9, "abc")},
        {"block longer than the file", kSignature + Common(20, 1).substr(0, 8)},
        {"negative block size", negative},
        {"header cut off", kSignature + Common(20, 1) + std::string(3, '\x04')},
        {"common block too short", kSignature + Block(2, std::string(4, '\0'))},
        {"page count out of range", kSignature + Common(20, -5)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFontData data;
        EXPECT_FALSE(Parse(c.content, data));
    }
}

TEST_F(FontLoaderBinaryFormatTest, FontImportsTheFile)
{
    const std::string file = kSignature + Common(24, 1) + Block(3, std::string("bin_0.png") + '\0') +
                             Block(4, Char(0x3042, 0, 0, 16, 16, 1, 2, 18, 0, 15));
    const std::string path = Write("bin.fnt", file);
    hgeFont font(path.c_str());
    EXPECT_TRUE(font.HasBMFontGlyphs());
    EXPECT_EQ(font.GetHeight(), 24.0f);
    ASSERT_NE(font.GetGlyph(0x3042), nullptr);
    // The string is the UTF-8 form of 0x3042. Its width is the advance of 18, not the picture
    // width of 16.
    EXPECT_FLOAT_EQ(font.GetStringWidth("\xE3\x81\x82"), 18);
}

TEST_F(FontLoaderBinaryFormatTest, DamagedFileGivesAnEmptyFontAndALogLine)
{
    const std::string path = Write("bad.fnt", kSignature + Common(24, 1) + Block(7, "zz"));
    hgeFont font(path.c_str());
    // The common block before the bad one was well formed, yet nothing of it may remain in the
    // font.
    EXPECT_EQ(font.GetGlyphCount(), 0u);
    EXPECT_EQ(font.GetPageCount(), 0u);
    ASSERT_EQ(fake.logLines.size(), 1u);
    EXPECT_NE(fake.logLines[0].find("unknown block type 7"), std::string::npos) << fake.logLines[0];
}

} // namespace

namespace
{

TEST_F(FontLoaderBinaryFormatTest, EveryCutOfAFileLoadsOrFailsCleanly)
{
    fake.anyPicture = testing_support::FakeHge::MakePicture(16, 16);
    const std::string whole =
        kSignature + Info(1) + Common(24, 1) + Block(3, std::string("cut_0.png") + '\0') +
        Block(4, Char(65, 0, 0, 8, 8, 0, 0, 9, 0, 15) + Char(66, 8, 0, 8, 8, 0, 0, 9, 0, 15)) +
        Block(5, Kerning(65, 66, -1));
    // The blocks end at bytes 29, 49, 64, 109 and 124. A cut at 109 therefore has both glyphs and
    // lacks only kerning, while a cut at 110 breaks a header and must give none. The upper bound
    // is inclusive so that the whole file is tried too.
    for (size_t length = 0; length <= whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        const std::string path = Write("cut.fnt", whole.substr(0, length));
        hgeFont font(path.c_str());
        // A cut at a block boundary is a whole file; anywhere else nothing is imported.
        EXPECT_TRUE(font.GetGlyphCount() == 0 || font.GetGlyphCount() == 2) << font.GetGlyphCount();
        if (length == whole.size())
        {
            EXPECT_EQ(font.GetGlyphCount(), 2u);
        }
    }
}

} // namespace
