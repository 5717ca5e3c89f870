/*
 * Checks the decoding of TGA files into 32-bit ARGB pixels, top row first and left to right. A
 * test fills in a Header, Tga turns it into file bytes with the colour map and pixels behind it,
 * and DecodeTga reads them back. Header and data are written independently of each other, which
 * lets the second test build files whose parts contradict. Good files are compared pixel by pixel,
 * damaged ones must leave an error and an empty picture.
 */
#include "platform/gfx/TgaDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::gfx::DecodedImage;
using platform::gfx::DecodeTga;

namespace
{

// The defaults describe a plain 2 x 2 picture of 24 bits, uncompressed and stored bottom row
// first. Tests change only the fields they are about.
struct Header
{
    uint8_t type = 2, mapType = 0, mapDepth = 0, depth = 24, descriptor = 0;
    uint16_t mapFirst = 0, mapLength = 0, width = 2, height = 2;
    std::string id;
};

// Low byte first, as TGA stores its numbers.
void Put16(std::string& s, uint16_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8);
}

// The fields go out in file order and add up to 18 bytes before the id. The id length is a single
// byte taken from h.id, so an id can have at most 255 characters. The map and pixel sizes are not
// compared with the header.
std::string Tga(const Header& h, const std::string& map, const std::string& pixels)
{
    std::string s;
    s += char(h.id.size());
    s += char(h.mapType);
    s += char(h.type);
    Put16(s, h.mapFirst);
    Put16(s, h.mapLength);
    s += char(h.mapDepth);
    Put16(s, 0); // origin
    Put16(s, 0);
    Put16(s, h.width);
    Put16(s, h.height);
    s += char(h.depth);
    s += char(h.descriptor);
    return s + h.id + map + pixels;
}

// Takes ints so that values above 127 and zero bytes can be listed plainly, without a literal
// ending at a zero.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

} // namespace

TEST(TgaDecoderTest, EveryKindAndOrigin)
{
    // Pixels are stored bottom row first unless the descriptor's bit 5 says
    // top to bottom; bit 4 stores each row right to left.
    Header bottomUp;
    Header topDown;
    topDown.descriptor = 0x20;
    Header rightToLeft;
    // 0x20 for top to bottom plus 0x10 for right to left.
    rightToLeft.descriptor = 0x30;
    Header withAlpha;
    withAlpha.depth = 32;
    // 0x20 for top to bottom plus 8 in the low four bits, the number of alpha bits per pixel.
    withAlpha.descriptor = 0x28;
    Header rle;
    // Type 10 is true colour in run-length packets, 9 the same for colour-mapped pictures. Three
    // pixels a row make a packet of four cross into the next row.
    rle.type = 10;
    rle.width = 3;
    rle.descriptor = 0x20;
    Header grey;
    grey.type = 3;
    grey.depth = 8;
    grey.descriptor = 0x20;
    Header greyAlpha = grey;
    greyAlpha.depth = 16;
    Header mapped;
    mapped.type = 1;
    mapped.mapType = 1;
    // The stored map begins with entry 5, so pixel value 5 means its first colour, 6 its second
    // and 7 its third.
    mapped.mapFirst = 5;
    mapped.mapLength = 3;
    mapped.mapDepth = 24;
    mapped.depth = 8;
    mapped.descriptor = 0x20;
    mapped.id = "an id field";
    Header mappedRle = mapped;
    mappedRle.type = 9;
    Header fiveBits;
    fiveBits.depth = 16;
    fiveBits.descriptor = 0x21; // one alpha bit
    Header fiveBitsNoAlpha = fiveBits;
    fiveBitsNoAlpha.descriptor = 0x20;
    Header trueColourWithMap; // a map that true-colour pictures carry and do not use
    trueColourWithMap.mapType = 1;
    trueColourWithMap.mapLength = 2;
    trueColourWithMap.mapDepth = 32;
    trueColourWithMap.descriptor = 0x20;

    // Colours are stored blue, green, red: 0, 0, 255 is red.
    const std::string bgr = Bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}); // red green blue white
    const std::string palette = Bytes({0, 0, 255, 0, 255, 0, 255, 0, 0});            // entries 5, 6, 7
    struct Case
    {
        const char* name;
        std::string file;
        int width, height;
        std::vector<uint32_t> argb;
    };
    // A packet byte with its top bit set is a run, otherwise raw pixels, and the low seven bits
    // plus one are the count: 0x83 repeats one colour 4 times, 0x01 brings 2 pixels. Grey with
    // alpha stores grey first, so 10, 20 gives 0x140A0A0A. In the 16-bit rows, 00 FC is 0xFC00:
    // alpha bit set, red 31, widened to 0xFF. FF 7F is 0x7FFF, white with the alpha bit clear,
    // which is transparent white when the descriptor names an alpha bit and opaque when it names
    // none.
    const Case cases[] = {
        {"24 bits, bottom row first", Tga(bottomUp, "", bgr), 2, 2, {kBlue, kWhite, kRed, kGreen}},
        {"24 bits, top row first", Tga(topDown, "", bgr), 2, 2, {kRed, kGreen, kBlue, kWhite}},
        {"rows stored right to left", Tga(rightToLeft, "", bgr), 2, 2, {kGreen, kRed, kWhite, kBlue}},
        {"32 bits keep their alpha",
         Tga(withAlpha, "", Bytes({0, 0, 255, 128, 0, 255, 0, 0, 255, 0, 0, 255, 1, 2, 3, 4})),
         2,
         2,
         {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x04030201}},
        {"run-length runs and raw packets crossing rows",
         // a run of four red, then two raw pixels (blue, white)
         Tga(rle, "", Bytes({0x83, 0, 0, 255, 0x01, 255, 0, 0, 255, 255, 255})),
         3,
         2,
         {kRed, kRed, kRed, kRed, kBlue, kWhite}},
        {"grey", Tga(grey, "", Bytes({0, 64, 128, 255})), 2, 2, {0xFF000000, 0xFF404040, 0xFF808080, kWhite}},
        {"grey with alpha",
         Tga(greyAlpha, "", Bytes({10, 20, 30, 40, 50, 60, 70, 80})),
         2,
         2,
         {0x140A0A0A, 0x281E1E1E, 0x3C323232, 0x50464646}},
        {"colour map with a first index and an id field",
         Tga(mapped, palette, Bytes({5, 6, 7, 5})),
         2,
         2,
         {kRed, kGreen, kBlue, kRed}},
        {"colour-mapped runs",
         Tga(mappedRle, palette, Bytes({0x81, 7, 0x01, 6, 5})),
         2,
         2,
         {kBlue, kBlue, kGreen, kRed}},
        {"5:5:5 with an alpha bit",
         Tga(fiveBits, "", Bytes({0x00, 0xFC, 0xE0, 0x03, 0x1F, 0x80, 0xFF, 0x7F})),
         2,
         2,
         {kRed, 0x0000FF00, kBlue, 0x00FFFFFF}},
        {"5:5:5 whose descriptor names no alpha is opaque",
         Tga(fiveBitsNoAlpha, "", Bytes({0x00, 0xFC, 0xE0, 0x03, 0x1F, 0x80, 0xFF, 0x7F})),
         2,
         2,
         {kRed, kGreen, kBlue, kWhite}},
        {"an unused colour map is skipped",
         Tga(trueColourWithMap, std::string(8, '\x55'), bgr),
         2,
         2,
         {kRed, kGreen, kBlue, kWhite}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DecodedImage out;
        std::string error;
        ASSERT_TRUE(DecodeTga(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), out, error))
            << error;
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        EXPECT_EQ(out.argb, c.argb);
    }
}

TEST(TgaDecoderTest, DamagedFilesAreRefusedWithoutReadingPastTheirEnd)
{
    Header rle;
    rle.type = 10;
    Header mapped;
    mapped.type = 1;
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapDepth = 24;
    mapped.depth = 8;
    // Copied from mapped, so it differs from a good colour-mapped header only in saying that there
    // is no map.
    Header noMap = mapped;
    noMap.mapType = 0;
    Header badType;
    badType.type = 7;
    Header badDepth;
    badDepth.depth = 12;
    Header badMapDepth = mapped;
    badMapDepth.mapDepth = 9;
    Header longId;
    longId.id = std::string(200, 'x');
    Header empty;
    empty.width = 0;
    // 2 x 2 pixels of 3 bytes, exactly what the default header needs, so a row built on it fails
    // for the reason its name gives.
    const std::string bgr(12, '\x7F');
    struct Case
    {
        const char* name;
        std::string file;
    };
    // 0x83, 0, 0 is a run whose colour lacks its third byte. 0x80, 0, 0, 255 is a whole run of one
    // pixel, after which three are still due. 0x7F announces 128 raw pixels where the picture has
    // 4. A map of 2 entries of 3 bytes needs 6 bytes and allows the indices 0 and 1, so index 2
    // and a map of 4 bytes are both refused. The long id would end at 18 + 200 = 218 in a file cut
    // to 100.
    const Case cases[] = {
        {"header cut short", Tga(Header{}, "", bgr).substr(0, 17)},
        {"pixels cut short", Tga(Header{}, "", bgr.substr(0, 11))},
        {"run-length data cut short", Tga(rle, "", Bytes({0x83, 0, 0}))},
        {"run-length data ends between packets", Tga(rle, "", Bytes({0x80, 0, 0, 255}))},
        {"raw packet longer than what is left", Tga(rle, "", Bytes({0x7F, 0, 0, 255}))},
        {"index outside the colour map", Tga(mapped, std::string(6, '\0'), Bytes({0, 1, 2, 0}))},
        {"colour map cut short", Tga(mapped, std::string(4, '\0'), "")},
        {"colour-mapped without a map", Tga(noMap, "", Bytes({0, 0, 0, 0}))},
        {"unknown picture type", Tga(badType, "", bgr)},
        {"unknown depth", Tga(badDepth, "", bgr)},
        {"unknown colour map depth", Tga(badMapDepth, std::string(6, '\0'), Bytes({0, 1, 0, 1}))},
        {"id field longer than the file", Tga(longId, "", "").substr(0, 100)},
        {"empty picture", Tga(empty, "", bgr)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy of exactly the file's length, so a read past it is caught by the sanitizer.
        const std::vector<uint8_t> bytes(c.file.begin(), c.file.end());
        DecodedImage out;
        // A leftover from an earlier picture: a refusal has to reset it, or a caller could take
        // the old size for the new file's.
        out.width = 3;
        std::string error;
        EXPECT_FALSE(DecodeTga(bytes.data(), bytes.size(), out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.width, 0);
        EXPECT_TRUE(out.argb.empty());
    }
}
