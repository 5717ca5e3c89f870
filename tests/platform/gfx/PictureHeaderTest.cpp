/*
 * Checks that a picture's kind and size can be told from its first bytes and that broken headers
 * are refused. The inputs are small pictures encoded on the spot, or byte strings put together by
 * hand, which the tests then cut, lengthen or patch at known offsets. Each test keeps its inputs
 * in a table and passes every row through PictureTypeOf or ReadPictureSize. A refusal must also
 * leave an error text.
 */
#include "platform/gfx/PictureHeader.h"

#include "platform/gfx/ImageEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::gfx::PictureType;
using platform::gfx::PictureTypeOf;
using platform::gfx::ReadPictureSize;

namespace
{

// Makes a complete file of one opaque colour. A failed encode is recorded by EXPECT_TRUE but does
// not end the test, so the caller then goes on with whatever the encoder left in the string.
std::string Encoded(platform::gfx::ImageFileType type, int width, int height)
{
    platform::gfx::DecodedImage picture;
    picture.width = width;
    picture.height = height;
    picture.argb.assign(size_t(width) * size_t(height), 0xFF336699u);
    std::string file, error;
    EXPECT_TRUE(platform::gfx::EncodeImage(picture, type, file, error)) << error;
    return file;
}

// The pointer is good only while the string lives. A temporary passed here lasts until the end of
// the full expression, which covers a call that takes the pointer as an argument.
const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Most significant byte first, as PNG stores its numbers: 0x80000000 becomes 80 00 00 00.
std::string Be32(uint32_t v)
{
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// A PNG chunk; the CRC is not checked before decoding, so any four bytes do.
std::string Chunk(const char* type, const std::string& data)
{
    // The length counts the data alone, not the type or the CRC, so a chunk without data takes 4 +
    // 4 + 0 + 4 = 12 bytes.
    return Be32(uint32_t(data.size())) + type + data + "CRC!";
}

} // namespace

TEST(PictureHeaderTest, TypeBySignatureAndTgaByItsEnding)
{
    const std::string png = Encoded(platform::gfx::ImageFileType::Png, 3, 2);
    const std::string jpeg = Encoded(platform::gfx::ImageFileType::Jpeg, 3, 2);
    const std::string bmp = Encoded(platform::gfx::ImageFileType::Bmp, 3, 2);
    // A bare 18-byte TGA header without pixels: byte 2 is the picture type (true colour), bytes 12
    // and 14 are the low halves of width and height, byte 16 is the bits per pixel.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 3;
    tga[14] = 2;
    tga[16] = 24;
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string file;
        PictureType type;
    };
    // TGA has no signature at its start, so the name matters for it alone. A known signature wins
    // over any ending. Without one, a TGA ending in either case settles it, another ending gives
    // Unknown, and an empty name lets the header fields decide.
    const Case cases[] = {
        {"PNG, whatever its name", png, "a.tga", PictureType::Png},
        {"JPEG", jpeg, "a.png", PictureType::Jpeg},
        {"BMP", bmp, "", PictureType::Bmp},
        {"DDS", "DDS " + std::string(124, '\0'), "a.jpg", PictureType::Dds},
        {"TGA by its ending", tga, "pics/a.TGA", PictureType::Tga},
        {"TGA bytes under another ending", tga, "pics/a.png", PictureType::Unknown},
        {"TGA in memory by its header", tga, "", PictureType::Tga},
        {"GIF", "GIF89a\x01\0\x01\0\0\0\0", "a.gif", PictureType::Unknown},
        {"text without a name", "this is no picture at all", "", PictureType::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureTypeOf(Bytes(c.bytes), c.bytes.size(), c.file), c.type) << c.name;
}

// The sizes differ in width and height, so a reader that swaps the two fails here.
TEST(PictureHeaderTest, SizesFromTheHeaders)
{
    const std::string png = Encoded(platform::gfx::ImageFileType::Png, 5, 3);
    const std::string jpeg = Encoded(platform::gfx::ImageFileType::Jpeg, 17, 9);
    const std::string bmp = Encoded(platform::gfx::ImageFileType::Bmp, 6, 4);
    // A JPEG whose frame header comes after an application segment and fill bytes.
    const std::string app = std::string("\xFF\xE1\x00\x06"
                                        "Exif",
                                        8) +
                            "\xFF\xFF";
    // The first two bytes are the JPEG start marker, so the segment goes in right behind them. Its
    // length 00 06 counts itself and the four letters. The literal is split before "Exif" because
    // E is a hex digit and would join the escape, and it needs an explicit length because it holds
    // a zero byte.
    const std::string jpegWithExif = jpeg.substr(0, 2) + app + jpeg.substr(2);
    std::string bmpTopDown = bmp;
    // Bytes 22 to 25 of a BMP are the height, a signed number with the low byte first, so FC FF FF
    // FF is -4. The size reported must still be 4.
    for (int i = 22; i < 26; ++i)
        bmpTopDown[size_t(i)] = "\xFC\xFF\xFF\xFF"[i - 22]; // height -4: rows top to bottom
    std::string tga(18, '\0');
    tga[12] = char(0xFF);
    tga[13] = char(0xFF);
    tga[14] = char(0xFF);
    // Low byte first, FF 38 is 0x38FF = 56 * 256 + 255 = 14591. The size is reported as the header
    // has it, although no pixels follow.
    tga[15] = 0x38; // 65535 x 14591, as in a damaged file
    std::string dds = "DDS " + std::string(124, '\0');
    dds[4] = 124; // the header's own size
    dds[12] = 7;  // height
    dds[16] = 11; // width
    struct Case
    {
        const char* name;
        PictureType type;
        std::string bytes;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"PNG", PictureType::Png, png, 5, 3},
        {"JPEG", PictureType::Jpeg, jpeg, 17, 9},
        {"JPEG with a segment before the frame", PictureType::Jpeg, jpegWithExif, 17, 9},
        {"BMP", PictureType::Bmp, bmp, 6, 4},
        {"BMP stored top to bottom", PictureType::Bmp, bmpTopDown, 6, 4},
        {"TGA", PictureType::Tga, tga, 65535, 14591},
        {"DDS", PictureType::Dds, dds, 11, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t w = 0, h = 0;
        std::string error;
        // ASSERT ends the whole test at the first row that fails, so later rows are not tried.
        ASSERT_TRUE(ReadPictureSize(c.type, Bytes(c.bytes), c.bytes.size(), w, h, error)) << error;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

// Getting a PNG's size also means walking its chunks to the end chunk, so a file whose size fields
// are intact is still refused when something later in it is cut or malformed.
TEST(PictureHeaderTest, PngChunksMustAllLieInsideTheFile)
{
    const std::string png = Encoded(platform::gfx::ImageFileType::Png, 4, 4);
    // The 8-byte signature, then the header chunk: length 4, type 4, data 13 and CRC 4, which is
    // 25. The next chunk starts at 33.
    const size_t afterHeader = 8 + 25;
    // A text chunk after the header, as picture tools write them.
    const std::string withText = png.substr(0, afterHeader) +
                                 Chunk("tEXt", "Software: a tool" + std::string(60, ' ')) +
                                 png.substr(afterHeader);
    std::string badType = png;
    // Skips the four length bytes of the second chunk to hit the first letter of its type.
    badType[afterHeader + 4] = '\x01';
    std::string hugeLength = png;
    // PNG allows lengths up to 2^31 - 1, so this is the smallest one that is too large.
    hugeLength.replace(afterHeader, 4, Be32(0x80000000u));
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The cut at 58 leaves 25 bytes of the text chunk: its length and type, and 17 of its 76 data
    // bytes. Taking 12 bytes off the end removes exactly the end chunk, 20 also takes the last 8
    // bytes of the chunk before it, and 2 leaves the end chunk with half a CRC.
    const Case cases[] = {
        {"cut inside an ancillary chunk (58 bytes)", withText.substr(0, 58)},
        {"cut between chunks", withText.substr(0, afterHeader)},
        {"cut inside the image data", png.substr(0, png.size() - 20)},
        {"no end chunk", png.substr(0, png.size() - 12)},
        {"end chunk cut short", png.substr(0, png.size() - 2)},
        {"chunk type not letters", badType},
        {"chunk length over 2^31", hugeLength},
        {"no image header", png.substr(0, 8) + Chunk("IEND", "")},
        {"signature alone", png.substr(0, 8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Unlike a std::string, the vector has no zero byte after its contents, so the data ends
        // exactly where the size says.
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        uint32_t w = 1, h = 1;
        std::string error;
        EXPECT_FALSE(ReadPictureSize(PictureType::Png, bytes.data(), bytes.size(), w, h, error));
        EXPECT_FALSE(error.empty());
    }
    uint32_t w = 0, h = 0;
    std::string error;
    // The uncut file must pass, otherwise the refusals above could come from the text chunk itself
    // rather than from the cuts.
    EXPECT_TRUE(ReadPictureSize(PictureType::Png, Bytes(withText), withText.size(), w, h, error)) << error;
    // "trailing bytes" is 14 characters long, which the size argument has to match.
    EXPECT_TRUE(
        ReadPictureSize(PictureType::Png, Bytes(png + "trailing bytes"), png.size() + 14, w, h, error))
        << "bytes after the end chunk are no damage";
}

TEST(PictureHeaderTest, DamagedJpegAndBmpHeaders)
{
    const std::string jpeg = Encoded(platform::gfx::ImageFileType::Jpeg, 8, 8);
    const std::string bmp = Encoded(platform::gfx::ImageFileType::Bmp, 2, 2);
    std::string bmpZeroWidth = bmp;
    // Bytes 18 to 21 of a BMP are its width.
    bmpZeroWidth.replace(18, 4, std::string(4, '\0'));
    struct Case
    {
        const char* name;
        PictureType type;
        std::string bytes;
    };
    // The JPEG rows with zero bytes need the explicit length 6, or the string would end at the
    // zero. The second row claims a segment of 0x7FFF = 32767 bytes in a file of six, and the
    // third starts the scan data before a frame has given a size. The TGA row is one byte under
    // its 18-byte header, and the cut DDS row has 104 of 128 bytes.
    const Case cases[] = {
        {"JPEG signature alone", PictureType::Jpeg, jpeg.substr(0, 3)},
        {"JPEG segment longer than the file", PictureType::Jpeg, std::string("\xFF\xD8\xFF\xE0\x7F\xFF", 6)},
        {"JPEG data before any frame", PictureType::Jpeg, std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)},
        {"JPEG bytes that are no marker", PictureType::Jpeg, std::string("\xFF\xD8\x12\x34\x56\x78", 6)},
        {"BMP header cut short", PictureType::Bmp, bmp.substr(0, 20)},
        {"BMP of zero width", PictureType::Bmp, bmpZeroWidth},
        {"TGA header cut short", PictureType::Tga, std::string(17, '\0')},
        {"DDS header cut short", PictureType::Dds, "DDS " + std::string(100, '\x7C')},
        {"DDS header of the wrong size", PictureType::Dds, "DDS " + std::string(124, '\x7D')},
        {"unknown", PictureType::Unknown, "whatever"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        uint32_t w = 0, h = 0;
        std::string error;
        EXPECT_FALSE(ReadPictureSize(c.type, bytes.data(), bytes.size(), w, h, error));
        EXPECT_FALSE(error.empty());
    }
}
