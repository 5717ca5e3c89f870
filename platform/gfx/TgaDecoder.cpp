/*
 * Decodes colour-mapped, true-colour and grey TGA pictures, plain or run-length packed, into
 * top-down ARGB. DecodeTga checks the header, converts the colour map if the picture uses one,
 * then reads the stored values in runs. Within a run, `convert` turns a stored value into ARGB and
 * `put` places it according to the descriptor's direction bits. The read position is checked
 * against the data's end before each run, and failures go through Fail, which empties the output.
 */
#include "platform/gfx/TgaDecoder.h"

#include "platform/gfx/ByteOrder.h"

#include <algorithm>
#include <vector>

namespace platform::gfx
{
namespace
{

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kRightToLeft = 0x10, kTopToBottom = 0x20;

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 255 and 16
// becomes 132, where a plain shift would stop at 248.
uint32_t Expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}

// One stored value of `bytes` bytes (little-endian) as ARGB.
uint32_t ToArgb(const uint8_t* p, int depth, bool grey, bool alphaBit)
{
    if (grey)
    {
        const uint32_t v = p[0];
        // 16-bit grey is a grey byte followed by an alpha byte.
        const uint32_t a = depth == 16 ? p[1] : 255;
        return (a << 24) | (v << 16) | (v << 8) | v;
    }
    switch (depth)
    {
    case 15:
    case 16:
    {
        const uint32_t v = Le16(p);
        // The top bit counts as alpha only at depth 16 and when the descriptor declares alpha
        // bits; otherwise the pixel is opaque. So 0x7C00 without alpha bits gives 0xFFFF0000, pure
        // red.
        const uint32_t a = alphaBit && depth == 16 ? ((v & 0x8000) ? 255 : 0) : 255;
        return (a << 24) | (Expand5((v >> 10) & 31) << 16) | (Expand5((v >> 5) & 31) << 8) | Expand5(v & 31);
    }
    case 24:
        return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    default: // 32
        return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
}

bool Fail(DecodedImage& out, std::string& error, const std::string& why)
{
    out = DecodedImage{};
    error = "TGA: " + why;
    return false;
}

} // namespace

bool DecodeTga(const uint8_t* data, size_t size, DecodedImage& out, std::string& error)
{
    out = DecodedImage{};
    if (size < kHeaderSize)
        return Fail(out, error, "header cut short");
    const uint8_t idLength = data[0], mapType = data[1], imageType = data[2];
    const uint16_t mapFirst = Le16(data + 3), mapLength = Le16(data + 5);
    const uint8_t mapDepth = data[7];
    const int width = Le16(data + 12), height = Le16(data + 14);
    const uint8_t depth = data[16], descriptor = data[17];

    const bool rle = imageType >= 9;
    // Packed types are the plain ones plus 8: type 10 is kind 2. Types 0, 8 and 12 give kinds 0, 8
    // and 4, which are refused below.
    const int kind = rle ? imageType - 8 : imageType; // 1 colour-mapped, 2 true colour, 3 grey
    if (mapType > 1 || kind < 1 || kind > 3)
        return Fail(out, error, "unsupported picture type " + std::to_string(imageType));
    if (width == 0 || height == 0)
        return Fail(out, error, "empty picture");
    const bool mapped = kind == 1, grey = kind == 3;
    const bool depthOk = mapped ? (depth == 8 || depth == 16)
                         : grey ? (depth == 8 || depth == 16)
                                : (depth == 15 || depth == 16 || depth == 24 || depth == 32);
    if (!depthOk)
        return Fail(out, error, "unsupported depth " + std::to_string(depth));
    // The descriptor's low four bits hold the number of alpha bits per pixel.
    const bool alphaBit = (descriptor & 0x0F) != 0;

    size_t at = kHeaderSize + idLength;
    // The colour map, converted once; true-colour and grey pictures may carry
    // one too, which they do not use.
    std::vector<uint32_t> map;
    if (mapType == 1)
    {
        if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
            return Fail(out, error, "unsupported colour map depth " + std::to_string(mapDepth));
        // Rounded up, so 15-bit entries take two bytes.
        const size_t entryBytes = (mapDepth + 7) / 8;
        // `at > size` is tested first, since `size - at` would wrap otherwise.
        if (at > size || (size - at) / entryBytes < mapLength)
            return Fail(out, error, "colour map cut short");
        if (mapped)
        {
            map.resize(mapLength);
            for (size_t i = 0; i < mapLength; ++i)
                map[i] = ToArgb(data + at + i * entryBytes, mapDepth, false, alphaBit);
        }
        // An unused map is stepped over as well, because the pixels start after it.
        at += size_t(mapLength) * entryBytes;
    }
    else if (mapped)
        return Fail(out, error, "colour-mapped picture without a colour map");
    // From here on `at` is at most `size`, which the subtraction in the run loop relies on.
    if (at > size)
        return Fail(out, error, "pixel data missing");

    const size_t pixelBytes = (depth + 7) / 8;
    const size_t count = size_t(width) * size_t(height);
    out.argb.resize(count);
    // Stored bottom row first unless the descriptor says otherwise.
    const bool topDown = (descriptor & kTopToBottom) != 0, rightToLeft = (descriptor & kRightToLeft) != 0;
    int x = 0, y = 0; // of the next stored pixel
    // Takes pixels in stored order and works out where they belong. In a 4 by 2 picture with
    // neither direction bit set, the first one lands in row 1, column 0, which is index 4.
    auto put = [&](uint32_t argb)
    {
        const size_t row = size_t(topDown ? y : height - 1 - y),
                     column = size_t(rightToLeft ? width - 1 - x : x);
        out.argb[row * size_t(width) + column] = argb;
        if (++x == width)
        {
            x = 0;
            ++y;
        }
    };
    // One stored value into ARGB; false for an index outside the colour map.
    auto convert = [&](const uint8_t* p, uint32_t& argb)
    {
        if (!mapped)
        {
            argb = ToArgb(p, depth, grey, alphaBit);
            return true;
        }
        const uint32_t index = depth == 16 ? Le16(p) : p[0];
        // Indices count from `mapFirst`: with a first index of 16, index 18 is entry 2 and index
        // 15 is refused. The lower bound is tested first so that the subtraction cannot wrap.
        if (index < mapFirst || index - mapFirst >= map.size())
            return false;
        argb = map[index - mapFirst];
        return true;
    };

    size_t done = 0;
    while (done < count)
    {
        // A plain picture is treated as one run of `count` separate values, so both forms share
        // the loop.
        size_t run = count;
        bool repeat = false;
        if (rle)
        {
            if (at >= size)
                return Fail(out, error, "pixel data cut short");
            const uint8_t packet = data[at++];
            // The low seven bits hold the run length less one, the top bit marks a repeat: 0x83 is
            // one value used four times, 0x03 is four values in a row.
            run = size_t(packet & 0x7F) + 1;
            repeat = (packet & 0x80) != 0;
        }
        run = std::min(run, count - done); // a last packet running past the end is cut
        const size_t stored = repeat ? 1 : run;
        // Dividing the bytes left avoids an overflowing product. `at` moves past the run only
        // after this check, so it stays within `size`.
        if ((size - at) / pixelBytes < stored)
            return Fail(out, error, "pixel data cut short");
        uint32_t argb = 0;
        for (size_t i = 0; i < run; ++i)
        {
            // A repeated value is converted once, at i == 0, and `argb` keeps it for the rest of
            // the run. Runs may cross row ends, as `put` carries on to the next row.
            if ((i == 0 || !repeat) && !convert(data + at + i * pixelBytes, argb))
                return Fail(out, error, "colour index outside the colour map");
            put(argb);
        }
        at += stored * pixelBytes;
        done += run;
    }
    out.width = width;
    out.height = height;
    return true;
}

} // namespace platform::gfx
