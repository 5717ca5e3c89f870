/*
 * Builds small picture files in memory, either byte by byte or with the encoder, hands them to the
 * decoder and compares size, pixels, error text and the too-large flag with worked-out values. DDS
 * inputs come from MakeDds, which puts a header written with Put32 before a payload, often one
 * made by ColourBlock. Inputs that must succeed mostly go through Decode, which reports the error
 * text itself, while refusals call DecodeImage directly. Pixels are compared as 0xAARRGGBB words,
 * top row first. The tests share constants and helpers but no mutable state, so they can run in
 * any order.
 */
#include "platform/gfx/ImageDecoder.h"

#include "platform/gfx/ImageEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using platform::gfx::DecodeDds;
using platform::gfx::DecodedImage;
using platform::gfx::DecodeImage;
using platform::gfx::EncodeImage;
using platform::gfx::ImageFileType;

namespace
{

// Pixel format flags of the DDS header. They decide which other fields count: kFourCC selects the
// compression code, kRgb the bit count and colour masks, and kAlphaPixels makes the alpha mask
// valid.
constexpr uint32_t kFourCC = 0x4, kRgb = 0x40, kAlphaPixels = 0x1;

// Appends the value low byte first, whatever the byte order of the host, because DDS fields are
// little-endian. 0x1000 becomes 00 10 00 00.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

void Put16(std::string& s, uint16_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8);
}

// Packs four characters with the first in the lowest byte, so that Put32 writes them back in
// reading order: "DXT1" gives 0x31545844. The string must have at least four characters. Going
// through uint8_t keeps a character above 127 from spreading its sign into the higher bytes.
uint32_t Code(const char* c)
{
    return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 | uint32_t(uint8_t(c[2])) << 16 |
           uint32_t(uint8_t(c[3])) << 24;
}

struct PixelFormat
{
    // The order matters, since the tests fill this struct by position: {kFourCC, Code("DXT1")}
    // sets the first two fields and leaves the bit count and masks zero.
    uint32_t flags = 0, fourCC = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
};

// A DDS file: magic, the 124-byte header, then `payload`.
std::string MakeDds(uint32_t width, uint32_t height, PixelFormat pf, const std::string& payload)
{
    std::string s = "DDS ";
    Put32(s, 124);
    Put32(s, 0x1 | 0x2 | 0x4 | 0x1000); // caps, height, width, pixel format
    // Height comes before width in this header. With the magic in front they land at offsets 12
    // and 16, which the damaged-data test overwrites directly.
    Put32(s, height);
    Put32(s, width);
    Put32(s, 0); // pitch: readers compute it
    Put32(s, 0); // depth
    Put32(s, 0); // mip levels
    for (int i = 0; i < 11; ++i)
        Put32(s, 0);
    Put32(s, 32);
    Put32(s, pf.flags);
    Put32(s, pf.fourCC);
    Put32(s, pf.bits);
    Put32(s, pf.r);
    Put32(s, pf.g);
    Put32(s, pf.b);
    Put32(s, pf.a);
    Put32(s, 0x1000); // caps: texture
    for (int i = 0; i < 4; ++i)
        Put32(s, 0);
    // The magic is 4 bytes and 31 fields of 4 bytes follow, so the payload starts at offset 128. A
    // field added or dropped above would shift it.
    EXPECT_EQ(s.size(), 128u);
    return s + payload;
}

// A colour block with the two 5:6:5 end points and 16 two-bit indices (pixel 0 first).
std::string ColourBlock(uint16_t c0, uint16_t c1, const int (&indices)[16])
{
    std::string s;
    Put16(s, c0);
    Put16(s, c1);
    uint32_t bits = 0;
    // Pixel i takes bits 2i and 2i+1, so an index must stay within 0..3 or it would spill into the
    // next pixel's bits. A row of 0, 1, 2, 3 packs to the byte 0xE4.
    for (int i = 0; i < 16; ++i)
        bits |= uint32_t(indices[i]) << (2 * i);
    Put32(s, bits);
    return s;
}

// As plain numbers red is greater than blue. Swapping the two as end points therefore switches a
// DXT1 block between its two modes.
constexpr uint16_t kRed565 = 0xF800, kBlue565 = 0x001F, kWhite565 = 0xFFFF;
constexpr int kRamp[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
constexpr int kZeros[16] = {};

// Copies one row out of the tightly packed pixels. The row must exist, as nothing here checks y
// against the height.
std::vector<uint32_t> Row(const DecodedImage& img, int y)
{
    return {img.argb.begin() + y * img.width, img.argb.begin() + (y + 1) * img.width};
}

DecodedImage Decode(const std::string& file)
{
    DecodedImage img;
    std::string error;
    // EXPECT is used because a fatal ASSERT can't stand in a function that returns a value. After
    // a failure the test goes on with whatever is in img, so callers that index pixels check the
    // size first.
    EXPECT_TRUE(DecodeImage(file.data(), file.size(), img, error)) << error;
    return img;
}

} // namespace

TEST(ImageDecoderTest, Dxt1FourColourAndOneBitAlphaModes)
{
    struct Case
    {
        const char* name;
        uint16_t c0, c1;
        std::vector<uint32_t> palette; // what indices 0..3 decode to
    };
    // In the first mode indices 2 and 3 are the one-third mixes: (2 * 255 + 0) / 3 = 170 = 0xAA of
    // the nearer colour and 85 = 0x55 of the other. In the second, index 2 is the midpoint, 255 /
    // 2 = 127 = 0x7F, and index 3 is fully transparent black.
    const Case cases[] = {
        {"four colours (c0 > c1)", kRed565, kBlue565, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}},
        {"three colours and transparent (c0 <= c1)",
         kBlue565,
         kRed565,
         {0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DecodedImage img =
            Decode(MakeDds(4, 4, {kFourCC, Code("DXT1")}, ColourBlock(c.c0, c.c1, kRamp)));
        ASSERT_EQ(img.width, 4);
        ASSERT_EQ(img.height, 4);
        // kRamp repeats indices 0 to 3 in every row, so each decoded row is the palette itself.
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(Row(img, y), c.palette);
    }
}

TEST(ImageDecoderTest, Dxt3ExplicitAlphaPerPixel)
{
    std::string alpha;
    // Two pixels share a byte, the earlier one in the low nibble: i = 2 gives 0x32, alpha 2 for
    // pixel 2 and 3 for pixel 3. The eight alpha bytes precede the colour block.
    for (int i = 0; i < 16; i += 2)
        alpha += char(i | ((i + 1) << 4)); // pixel i gets alpha nibble i
    const DecodedImage img =
        Decode(MakeDds(4, 4, {kFourCC, Code("DXT3")}, alpha + ColourBlock(kWhite565, kWhite565, kZeros)));
    ASSERT_EQ(img.argb.size(), 16u);
    // Multiplying by 17 widens four bits to eight by repeating the nibble: 10 becomes 170 = 0xAA,
    // and 15 becomes 255.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(img.argb[i], ((i * 17) << 24) | 0xFFFFFF) << "pixel " << i;
}

TEST(ImageDecoderTest, Dxt5InterpolatedAlphaBothModes)
{
    struct Case
    {
        uint8_t a0, a1;
        uint32_t expected[8]; // alpha of index 0..7
    };
    // With a0 > a1 the steps are sevenths, rounded down: index 2 is 6 * 255 / 7 = 218 and index 7
    // is 255 / 7 = 36. Otherwise they are fifths, so index 2 is 255 / 5 = 51, and indices 6 and 7
    // are the constants 0 and 255.
    const Case cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}}, // eight levels
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},  // six levels plus 0 and 255
    };
    for (const Case& c : cases)
    {
        // Converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.a0));
        std::string block;
        block += char(c.a0);
        block += char(c.a1);
        // Sixteen 3-bit indices need 48 bits, more than a uint32_t holds. Some cross a byte
        // border, such as pixel 5 in bits 15 to 17, so they are gathered first and then written as
        // six bytes, low byte first.
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i)
            bits |= uint64_t(i % 8) << (3 * i); // pixel i uses index i mod 8
        for (int i = 0; i < 6; ++i)
            block += char((bits >> (8 * i)) & 0xFF);
        const DecodedImage img =
            Decode(MakeDds(4, 4, {kFourCC, Code("DXT5")}, block + ColourBlock(kRed565, kRed565, kZeros)));
        ASSERT_EQ(img.argb.size(), 16u);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(img.argb[i], (c.expected[i % 8] << 24) | 0xFF0000) << "pixel " << i;
    }
}

TEST(ImageDecoderTest, BlockPicturesWhoseSidesAreNotMultiplesOfFour)
{
    // 5x3: two blocks across, one down; the second block's first column is the fifth column.
    const std::string blocks =
        ColourBlock(kRed565, kRed565, kZeros) + ColourBlock(kBlue565, kBlue565, kZeros);
    // The block count must round up: (5 + 3) / 4 = 2 across. Each block still holds all 16 texels,
    // and those beyond the picture's edge must be dropped instead of shifting the next pixels.
    const DecodedImage img = Decode(MakeDds(5, 3, {kFourCC, Code("DXT1")}, blocks));
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 3);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Row(img, y),
                  (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF}));
}

TEST(ImageDecoderTest, UncompressedLayouts)
{
    struct Case
    {
        const char* name;
        PixelFormat pf;
        std::string pixels; // 2x2, rows top to bottom
        std::vector<uint32_t> expected;
    };
    // Takes ints so that values above 127 can be listed without a narrowing error, and appends one
    // at a time so that zero bytes don't end the string.
    const auto bytes = [](std::initializer_list<int> v)
    {
        std::string s;
        for (int b : v)
            s += char(b);
        return s;
    };
    // Pixels are little-endian words picked apart by the masks: bytes 33 22 11 80 form 0x80112233.
    // The XRGB case has an alpha mask but not the flag, so its alpha must come out as 255. The
    // 24-bit rows are 6 bytes each with no padding. In the 16-bit case full five-bit channels
    // widen to 255: 0xFC00 has the alpha bit and all red bits set, giving 0xFFFF0000.
    const Case cases[] = {
        {"32-bit ARGB",
         {kRgb | kAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         bytes({0x33, 0x22, 0x11, 0x80, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0x00, 0xFF, 0, 0, 0x10}),
         {0x80112233, 0xFFFF0000, 0x0000FF00, 0x100000FF}},
        {"32-bit ABGR masks",
         {kRgb | kAlphaPixels, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
         bytes({0x11, 0x22, 0x33, 0x40, 0, 0, 0, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}),
         {0x40112233, 0xFF000000, 0x04010203, 0x08050607}},
        {"32-bit XRGB has no alpha",
         {kRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         bytes({0x33, 0x22, 0x11, 0x00, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
         {0xFF112233, 0xFF000000, 0xFF030201, 0xFF070605}},
        {"24-bit RGB",
         {kRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
         bytes({0x33, 0x22, 0x11, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}),
         {0xFF112233, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"16-bit A1R5G5B5",
         {kRgb | kAlphaPixels, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
         bytes({0x00, 0xFC, 0xE0, 0x03, 0x1F, 0x80, 0xFF, 0x7F}),
         {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0x00FFFFFF}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DecodedImage img = Decode(MakeDds(2, 2, c.pf, c.pixels));
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.argb, c.expected);
    }
}

TEST(ImageDecoderTest, DamagedDataFailsWithAnErrorAndNoPixels)
{
    const std::string good = MakeDds(4, 4, {kFourCC, Code("DXT1")}, ColourBlock(kRed565, kBlue565, kRamp));
    std::string badHeaderSize = good;
    badHeaderSize[4] = 100;
    std::string zeroWidth = good;
    std::memset(&zeroWidth[16], 0, 4);
    std::string hugeHeight = good;
    // Four bytes of 0x7F make a height of 2139062143 rows.
    std::memset(&hugeHeight[12], 0x7F, 4);

    DecodedImage png;
    png.width = png.height = 4;
    png.argb.assign(16, 0xFF00FF00);
    std::string pngFile, error;
    ASSERT_TRUE(EncodeImage(png, ImageFileType::Png, pngFile, error)) << error;
    std::string corruptPng = pngFile;
    // The 8-byte signature and 25-byte header chunk end at offset 33 and stay intact, so the data
    // is still recognised as a PNG and has to fail further in.
    for (size_t i = 40; i < corruptPng.size(); ++i)
        corruptPng[i] = char(0xA5);

    struct Case
    {
        const char* name;
        std::string data;
    };
    // The short inputs miss by a little: 130 bytes leave 2 of the 8 block bytes after the header,
    // and 60 bytes fall 4 short of the 4 * 4 * 4 = 64 that the uncompressed picture needs.
    const Case cases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 60)},
        {"wrong header size", badHeaderSize},
        {"zero width", zeroWidth},
        {"absurd height", hugeHeight},
        {"blocks cut short", good.substr(0, 130)},
        {"unknown compression", MakeDds(4, 4, {kFourCC, Code("ATI2")}, std::string(16, '\0'))},
        {"uncompressed rows cut short",
         MakeDds(4, 4, {kRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, std::string(60, 1))},
        {"odd bit count", MakeDds(2, 2, {kRgb, 0, 12, 0xF00, 0xF0, 0xF, 0}, std::string(16, 1))},
        {"not a picture", "this is a text file, not a picture at all"},
        {"PNG cut short", pngFile.substr(0, pngFile.size() / 2)},
        {"PNG with garbage data", corruptPng},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DecodedImage out;
        // The output starts with leftovers from an imagined earlier picture, so the checks below
        // show that a failed decode clears it and doesn't merely leave it untouched.
        out.width = 7;
        out.argb.assign(3, 1);
        std::string why;
        EXPECT_FALSE(DecodeImage(c.data.data(), c.data.size(), out, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(out.width, 0);
        EXPECT_EQ(out.height, 0);
        EXPECT_TRUE(out.argb.empty());
    }
    DecodedImage out;
    EXPECT_FALSE(DecodeImage(nullptr, 10, out, error));
    EXPECT_FALSE(DecodeDds(pngFile.data(), pngFile.size(), out, error))
        << "the DDS reader alone takes only DDS";
    EXPECT_FALSE(error.empty());
}

TEST(ImageDecoderTest, EncodedPicturesDecodeBack)
{
    DecodedImage src;
    src.width = 5; // not a power of two
    src.height = 3;
    // Every channel differs from pixel to pixel, so swapped channels or rows would show: pixel 1
    // is 0x1110FE01. Pixel 0 is 0x0000FF00, whose green must survive although its alpha is zero.
    for (int i = 0; i < 15; ++i)
        src.argb.push_back(uint32_t(i * 17) << 24 | uint32_t(i * 16) << 16 | uint32_t(255 - i) << 8 |
                           uint32_t(i));

    std::string file, error;
    ASSERT_TRUE(EncodeImage(src, ImageFileType::Png, file, error)) << error;
    EXPECT_EQ(file.substr(1, 3), "PNG");
    const DecodedImage png = Decode(file);
    EXPECT_EQ(png.width, 5);
    EXPECT_EQ(png.height, 3);
    EXPECT_EQ(png.argb, src.argb) << "PNG keeps every pixel and its alpha";

    // The comparison below includes alpha, so the source is made opaque first. How BMP treats
    // translucent pixels is not covered here.
    DecodedImage opaque = src;
    for (uint32_t& p : opaque.argb)
        p |= 0xFF000000u;
    ASSERT_TRUE(EncodeImage(opaque, ImageFileType::Bmp, file, error)) << error;
    EXPECT_EQ(file.substr(0, 2), "BM");
    const DecodedImage bmp = Decode(file);
    EXPECT_EQ(bmp.argb, opaque.argb);

    // JPEG is lossy, so a single flat colour is used and each channel may be off by 4: red 0x33 =
    // 51 passes from 47 to 55. Alpha must be exactly 255, since the format stores none.
    DecodedImage flat;
    flat.width = flat.height = 16;
    flat.argb.assign(256, 0xFF3366CC);
    ASSERT_TRUE(EncodeImage(flat, ImageFileType::Jpeg, file, error, 95)) << error;
    const DecodedImage jpg = Decode(file);
    ASSERT_EQ(jpg.argb.size(), 256u);
    for (uint32_t p : jpg.argb)
    {
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(int((p >> 16) & 0xFF), 0x33, 4);
        EXPECT_NEAR(int((p >> 8) & 0xFF), 0x66, 4);
        EXPECT_NEAR(int(p & 0xFF), 0xCC, 4);
    }

    // A picture of zero size can't be encoded and must give an error text.
    DecodedImage empty;
    EXPECT_FALSE(EncodeImage(empty, ImageFileType::Png, file, error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageDecoderTest, TgaWithoutMagicBytes)
{
    // 2x2 uncompressed 24-bit, stored bottom row first (the format's default origin).
    std::string tga(18, '\0');
    // Offsets into the 18-byte TGA header. Width and height are 16-bit little-endian, so setting
    // the low byte is enough for small sizes.
    tga[2] = 2;   // true colour
    tga[12] = 2;  // width
    tga[14] = 2;  // height
    tga[16] = 24; // bits per pixel
    for (int b : {0, 0, 255, 0, 255, 0})
        tga += char(b); // bottom row: red, green (blue, green, red order)
    for (int b : {255, 0, 0, 255, 255, 255})
        tga += char(b); // top row: blue, white
    // The result is top row first, so the rows come out in the opposite order to the file: blue
    // and white, then red and green.
    const DecodedImage img = Decode(tga);
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
}

TEST(ImageDecoderTest, DecodesOnSeveralThreadsAtOnce)
{
    DecodedImage src;
    src.width = src.height = 8;
    for (int i = 0; i < 64; ++i)
        src.argb.push_back(0xFF000000u | uint32_t(i * 4) << 8);
    std::string png, error;
    ASSERT_TRUE(EncodeImage(src, ImageFileType::Png, png, error)) << error;
    const std::string dds = MakeDds(4, 4, {kFourCC, Code("DXT1")}, ColourBlock(kRed565, kBlue565, kRamp));

    // Each thread writes its own element, which is a separate memory location, so no lock is
    // needed. A std::vector<bool> would pack the flags into shared bytes and make these writes
    // race.
    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                bool all = true;
                for (int i = 0; i < 20; ++i)
                {
                    DecodedImage out;
                    std::string why;
                    // Adding t makes neighbouring threads start with different formats, so the PNG
                    // and DDS paths can overlap.
                    const std::string& file = (i + t) % 2 ? png : dds;
                    // The comparison is of file contents. PNG results are checked pixel by pixel,
                    // DDS results just for their 4 * 4 = 16 pixels.
                    all = all && DecodeImage(file.data(), file.size(), out, why) &&
                          (file == png ? out.argb == src.argb : out.argb.size() == 16);
                }
                ok[t] = all;
            });
    }
    // Joining comes before the flags are read and before the locals captured by reference go out
    // of scope.
    for (std::thread& th : threads)
        th.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

namespace
{

// Big-endian, the reverse of Put32, because PNG chunk lengths are stored high byte first: 88
// becomes 00 00 00 58.
std::string Be32(uint32_t v)
{
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// Gives a valid PNG of one opaque green, for tests that care about the size or the chunk layout
// and not the picture.
std::string Png(int width, int height)
{
    DecodedImage picture;
    picture.width = width;
    picture.height = height;
    picture.argb.assign(size_t(width) * size_t(height), 0xFF00FF00u);
    std::string file, error;
    EXPECT_TRUE(EncodeImage(picture, ImageFileType::Png, file, error)) << error;
    return file;
}

} // namespace

TEST(ImageDecoderTest, OnlyTheFiveFormatsOfTheProgramAreDecoded)
{
    // Formats the system's picture library would also read: none of them is one
    // of the program's, and their readers never see the bytes.
    const std::string gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x2C\x00\x00\x00\x00\x01\x00"
        "\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
        35);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                            "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>";
    const std::string xpm = "/* XPM */\nstatic char * x[] = {\n\"1 1 1 1\",\n\"a c #FF0000\",\n\"a\"};\n";
    const std::string pnm = "P3\n1 1\n255\n255 0 0\n";
    for (const std::string* file : {&gif, &svg, &xpm, &pnm})
    {
        // Neither a missing name nor one with an accepted ending may get foreign bytes through.
        for (const char* name : {"", "picture.png"})
        {
            DecodedImage out;
            std::string error;
            EXPECT_FALSE(DecodeImage(file->data(), file->size(), name, {}, out, error))
                << file->substr(0, 10) << " named \"" << name << "\"";
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ImageDecoderTest, TgaIsKnownByItsEnding)
{
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 24;
    // The length is given because the pixel begins with zero bytes. In blue, green, red order it
    // is pure red.
    tga += std::string("\x00\x00\xFF", 3);
    // The ending must match in either letter case and behind a directory. With an empty name the
    // header alone has to do.
    for (const char* name : {"a.tga", "pics/A.TGA", ""})
    {
        DecodedImage out;
        std::string error;
        ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), name, {}, out, error)) << name << ": " << error;
        EXPECT_EQ(out.argb, std::vector<uint32_t>{0xFFFF0000});
    }
    DecodedImage out;
    std::string error;
    EXPECT_FALSE(DecodeImage(tga.data(), tga.size(), "a.png", {}, out, error))
        << "a file without a signature is a TGA only by its name";
}

TEST(ImageDecoderTest, DamagedTgaHeadersAreRefusedWithoutReachingALibrary)
{
    // 24 bytes: a run-length true-colour header claiming 65535 x 14591, then
    // six bytes of packets.
    std::string huge(18, '\0');
    huge[2] = 10;
    huge[12] = huge[13] = huge[14] = char(0xFF);
    huge[15] = 0x38;
    huge[16] = 32;
    huge += std::string("\xFF\x01\x02\x03\x04\x05", 6);
    // The first packet, 0xFF, repeats one 4-byte pixel 128 times. The last byte, 0x05, announces
    // six literal pixels that never follow. After the cut below, the header asks for 255 * 255 =
    // 65025 pixels and gets 128.
    ASSERT_EQ(huge.size(), 24u);
    // Within the limits but with far too few packets for its pixels.
    std::string cut = huge;
    cut[13] = cut[15] = 0; // 255 x 255
    for (const std::string* file : {&huge, &cut})
    {
        for (const char* name : {"", "damaged.tga"})
        {
            // Unlike a string, a vector keeps no terminating zero behind its data, so reading one
            // byte too far leaves its elements.
            const std::vector<uint8_t> bytes(file->begin(), file->end());
            DecodedImage out;
            std::string error;
            bool tooLarge = false;
            EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), name, {}, out, error, &tooLarge));
            // Both files are refused, but for different reasons: the first for its claimed size,
            // the second for missing data, which must not be reported as too large.
            EXPECT_EQ(tooLarge, file == &huge) << error;
            EXPECT_TRUE(out.argb.empty());
        }
    }
}

TEST(ImageDecoderTest, PngCutShortFailsAtOnce)
{
    const std::string png = Png(4, 4);
    // The signature is 8 bytes. The header chunk is 25: length 4, type 4, data 13 and checksum 4.
    const size_t afterHeader = 8 + 25;
    // A real picture tool's file: an ancillary text chunk after the header.
    const std::string text = "Comment" + std::string(1, '\0') + std::string(80, 'x');
    // The text is 7 + 1 + 80 = 88 bytes, so the inserted chunk takes 100 bytes, from offset 33 to
    // 132, with "CRC!" in the checksum's place.
    const std::string withText = png.substr(0, afterHeader) + Be32(uint32_t(text.size())) + "tEXt" + text +
                                 "CRC!" + png.substr(afterHeader);
    // Offsets 58 and 43 cut inside the text chunk. Thirty bytes off the end removes the whole
    // 12-byte end chunk and more, while one byte off spoils just the last checksum.
    for (size_t cut : {size_t(58), afterHeader + 10, withText.size() - 30, withText.size() - 1})
    {
        const std::vector<uint8_t> bytes(withText.begin(), withText.begin() + std::ptrdiff_t(cut));
        DecodedImage out;
        std::string error;
        EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), "cut.png", {}, out, error)) << cut;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageDecoderTest, PicturesLargerThanTheLimitsAreRefusedFromTheirHeader)
{
    platform::gfx::DecodeLimits limits;
    limits.maxSide = 64;
    // Both limits are inclusive and are tested apart: 32 x 64 is exactly 2048 pixels, 64 x 33 =
    // 2112 breaks the pixel limit alone, and 65 x 1 breaks the side limit alone.
    limits.maxPixels = 64 * 32;
    std::string dds = MakeDds(65, 4, {kFourCC, Code("DXT1")}, "");
    struct Case
    {
        const char* name;
        std::string file;
        bool fits;
    };
    const Case cases[] = {
        {"as wide as the largest side", Png(64, 2), true},
        {"as many pixels as allowed", Png(32, 64), true},
        {"one column wider", Png(65, 1), false},
        {"one row more than the pixels allowed", Png(64, 33), false},
        // Only the header is there: the size is refused before any pixel is read.
        {"a DDS header alone", dds, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DecodedImage out;
        std::string error;
        bool tooLarge = c.fits; // the opposite of what the decoder must say
        // Every file is passed under a PNG name, the DDS one too, so its header has to be
        // recognised by content for the size to be refused.
        EXPECT_EQ(DecodeImage(c.file.data(), c.file.size(), "p.png", limits, out, error, &tooLarge), c.fits)
            << error;
        // The flag must be written on success as well as on refusal, since it starts out wrong in
        // both cases.
        EXPECT_EQ(tooLarge, !c.fits);
    }
}
