/*
 * Decodes the bytes of a picture file into 32-bit ARGB pixels. DecodeImage finds the type, reads
 * the size from the header and checks it against the limits before any decoder runs, then hands
 * DDS to the code here, TGA to DecodeTga and the rest to SDL_image. DecodeDds goes through
 * DecodeDdsInto, which reads the header and picks DecodeBlocks for 4x4 compressed blocks or
 * DecodeUncompressed for pixels described by bit masks. Failures come back as false with a text in
 * `error`. The one piece of shared state is the once flag around the SDL_image start-up.
 */
#include "platform/gfx/ImageDecoder.h"

#include "platform/gfx/ByteOrder.h"
#include "platform/gfx/PictureHeader.h"
#include "platform/gfx/TgaDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform::gfx
{
namespace
{

// Puts the first character in the lowest byte, so the result compares directly with Le32 of the
// file's bytes: "DXT1" gives 0x31545844. The casts through uint8_t keep a negative char from
// spreading its sign into the higher bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Layout of the file header (after the four magic bytes).
constexpr size_t kMagicSize = 4;
// The file repeats this number in the header's first field, which DecodeDdsInto checks. With the
// magic, the data after the header starts at byte 128.
constexpr size_t kHeaderSize = 124;
constexpr size_t kPixelFormatOffset = 72; // inside the header
constexpr size_t kDx10HeaderSize = 20;

// DecodeDdsInto tests the FourCC flag first, so it wins when the RGB or luminance flag is set as
// well.
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;

// DXGI formats the extended header may name.
constexpr uint32_t kDxgiR8G8B8A8 = 28, kDxgiR8G8B8A8Srgb = 29;
constexpr uint32_t kDxgiBc1 = 71, kDxgiBc1Srgb = 72, kDxgiBc2 = 74, kDxgiBc2Srgb = 75, kDxgiBc3 = 77,
                   kDxgiBc3Srgb = 78;
constexpr uint32_t kDxgiB8G8R8A8 = 87, kDxgiB8G8R8X8 = 88, kDxgiB8G8R8A8Srgb = 91, kDxgiB8G8R8X8Srgb = 93;

// A Dxt1 block is 8 bytes, all colour. The other two take 16: 8 bytes of alpha, then 8 of colour.
enum class BlockKind
{
    Dxt1,
    Dxt3,
    Dxt5
};

// The bits of a pixel, read as a little-endian number, that hold each channel. A zero mask means
// the channel is absent, and Channel then returns 0.
struct Masks
{
    uint32_t r = 0, g = 0, b = 0, a = 0;
};

// Repeats each channel's top bits in the freed low bits, so that full scale stays full: 31 becomes
// 255, where a plain shift would stop at 248, and 16 becomes 132.
uint32_t Expand565(uint16_t c)
{
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Weighted average of two colours, channel by channel and rounded down: 255 and 0 with weights 2,
// 1 over 3 give 170. The weights must add up to `div`, or a channel could spill into its
// neighbour. The alpha byte stays 0, so callers set it themselves.
uint32_t Mix(uint32_t c0, uint32_t c1, int w0, int w1, int div)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int a = int((c0 >> shift) & 0xFF), b = int((c1 >> shift) & 0xFF);
        out |= uint32_t((a * w0 + b * w1) / div) << shift;
    }
    return out;
}

// One 4x4 colour block (8 bytes) into 16 RGB values with alpha. `allowTransparent`
// is the one-bit alpha mode of DXT1; the other formats always use four colours.
void DecodeColourBlock(const uint8_t* block, bool allowTransparent, uint32_t out[16])
{
    const uint16_t raw0 = Le16(block), raw1 = Le16(block + 2);
    uint32_t palette[4];
    palette[0] = Expand565(raw0) | 0xFF000000u;
    palette[1] = Expand565(raw1) | 0xFF000000u;
    // The order of the two stored colours selects the mode, so the raw 565 values are compared.
    // Equal values count as the transparent mode where that is allowed.
    if (raw0 > raw1 || !allowTransparent)
    {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3) | 0xFF000000u;
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3) | 0xFF000000u;
    }
    else
    {
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2) | 0xFF000000u;
        palette[3] = 0; // transparent black
    }
    // Two bits per pixel, the first pixel of the first row lowest: pixel 5 (row 1, column 1) uses
    // bits 10 and 11.
    const uint32_t indices = Le32(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

// Four bits of alpha per pixel, low nibble first. Multiplying by 17 spreads 0..15 evenly over
// 0..255: 8 becomes 136 and 15 becomes 255. Replaces only the top byte of each pixel, so
// DecodeColourBlock must have filled `px` before.
void DecodeExplicitAlpha(const uint8_t* block, uint32_t px[16])
{
    for (int i = 0; i < 16; ++i)
    {
        const uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
        px[i] = (px[i] & 0x00FFFFFFu) | ((nibble * 17) << 24);
    }
}

// Eight alpha levels from two stored ones, again chosen by their order. With a0 = 210 and a1 = 0
// there are six steps between them, the first 180. With a0 = 0 and a1 = 250 there are four, the
// first 50, and the last two entries are fixed at 0 and 255. Like the explicit form, it runs after
// the colours.
void DecodeInterpolatedAlpha(const uint8_t* block, uint32_t px[16])
{
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t palette[8] = {a0, a1};
    if (a0 > a1)
    {
        for (uint32_t i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (uint32_t i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit indices fill these six bytes. They are joined into one number because an index
    // can straddle two bytes: pixel 2 uses bits 6 to 8.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        px[i] = (px[i] & 0x00FFFFFFu) | (palette[(bits >> (3 * i)) & 7] << 24);
}

// Decodes the first w x h picture of the data; bytes beyond it are ignored. The size check comes
// before `out` is touched and covers every block read below.
bool DecodeBlocks(const uint8_t* data, size_t size, uint32_t w, uint32_t h, BlockKind kind, DecodedImage& out,
                  std::string& error)
{
    const size_t blockBytes = kind == BlockKind::Dxt1 ? 8 : 16;
    // Rounded up, since a partly covered block is still stored whole: a 5x5 picture has 2x2
    // blocks, 32 bytes as Dxt1.
    const size_t bw = (w + 3) / 4, bh = (h + 3) / 4;
    if (size < bw * bh * blockBytes)
    {
        error = "DDS: compressed data is truncated";
        return false;
    }
    out.width = int(w);
    out.height = int(h);
    out.argb.assign(size_t(w) * h, 0);
    uint32_t px[16];
    for (size_t by = 0; by < bh; ++by)
    {
        for (size_t bx = 0; bx < bw; ++bx)
        {
            const uint8_t* block = data + (by * bw + bx) * blockBytes;
            switch (kind)
            {
            case BlockKind::Dxt1:
                DecodeColourBlock(block, true, px);
                break;
            case BlockKind::Dxt3:
                // Colours go first: this call writes whole pixels with alpha 255, and would wipe
                // out alpha decoded earlier.
                DecodeColourBlock(block + 8, false, px);
                DecodeExplicitAlpha(block, px);
                break;
            case BlockKind::Dxt5:
                DecodeColourBlock(block + 8, false, px);
                DecodeInterpolatedAlpha(block, px);
                break;
            }
            // Blocks on the right and bottom edges are decoded in full, but only pixels inside the
            // picture are copied. At width 5 the second block gives one column.
            for (size_t y = 0; y < 4 && by * 4 + y < h; ++y)
                for (size_t x = 0; x < 4 && bx * 4 + x < w; ++x)
                    out.argb[(by * 4 + y) * w + bx * 4 + x] = px[y * 4 + x];
        }
    }
    return true;
}

// Takes the bits of `mask` out of `value` and scales them to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask)
{
    // Without this, the loop below would find no set bit to stop at, and the division would be by
    // zero.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    // Rounded to nearest: mask 0xF800 and value 0x8000 give m = 31 and v = 16, so (16 * 255 + 15)
    // / 31 = 132. The product is 64-bit because a wide mask would overflow 32 bits.
    const uint32_t m = mask >> shift;
    const uint64_t v = (value >> shift) & m;
    return uint32_t((v * 255 + m / 2) / m);
}

// Reads pixels of one to four whole bytes and pulls the channels out by mask. Other bit counts are
// refused, since pixels are addressed by byte.
bool DecodeUncompressed(const uint8_t* data, size_t size, uint32_t w, uint32_t h, uint32_t bits, Masks masks,
                        bool hasAlpha, DecodedImage& out, std::string& error)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = "DDS: unsupported bit count " + std::to_string(bits);
        return false;
    }
    const size_t bytesPerPixel = bits / 8;
    // Rows are taken as tightly packed: 5 pixels at 24 bits make 15 bytes.
    const size_t pitch = size_t(w) * bytesPerPixel;
    if (size < pitch * h)
    {
        error = "DDS: pixel data is truncated";
        return false;
    }
    out.width = int(w);
    out.height = int(h);
    out.argb.resize(size_t(w) * h);
    for (size_t y = 0; y < h; ++y)
    {
        const uint8_t* row = data + y * pitch;
        for (size_t x = 0; x < w; ++x)
        {
            // Built byte by byte, lowest first, so a 3-byte pixel at the very end of the data is
            // read without touching a fourth byte.
            uint32_t v = 0;
            for (size_t i = 0; i < bytesPerPixel; ++i)
                v |= uint32_t(row[x * bytesPerPixel + i]) << (8 * i);
            // Without alpha the pixel must be made opaque here; an empty mask would yield 0, fully
            // transparent.
            const uint32_t a = hasAlpha ? Channel(v, masks.a) : 255;
            out.argb[y * w + x] =
                (a << 24) | (Channel(v, masks.r) << 16) | (Channel(v, masks.g) << 8) | Channel(v, masks.b);
        }
    }
    return true;
}

// Reads the header and chooses the pixel decoder. The length test stands first so that no header
// field is read from a shorter buffer, and it also keeps `size - offset` below from going under
// zero.
bool DecodeDdsInto(const uint8_t* bytes, size_t size, DecodedImage& out, std::string& error)
{
    if (size < kMagicSize + kHeaderSize || Le32(bytes) != FourCC('D', 'D', 'S', ' '))
    {
        error = "DDS: not a DDS file or header truncated";
        return false;
    }
    const uint8_t* header = bytes + kMagicSize;
    if (Le32(header) != kHeaderSize)
    {
        error = "DDS: bad header size";
        return false;
    }
    const uint32_t height = Le32(header + 8);
    const uint32_t width = Le32(header + 12);
    // Repeated here because DecodeDds can be called without DecodeImage's checks. The product is
    // 64-bit so that it cannot wrap and slip under the limit.
    if (width == 0 || height == 0 || width > uint32_t(DecodeLimits::kMaxSide) ||
        height > uint32_t(DecodeLimits::kMaxSide) || uint64_t(width) * height > DecodeLimits::kMaxPixels)
    {
        error = "DDS: bad picture size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    const uint8_t* pf = header + kPixelFormatOffset;
    const uint32_t pfFlags = Le32(pf + 4);
    const uint32_t fourCC = Le32(pf + 8);
    const uint32_t bitCount = Le32(pf + 12);
    Masks masks{Le32(pf + 16), Le32(pf + 20), Le32(pf + 24), Le32(pf + 28)};

    size_t offset = kMagicSize + kHeaderSize;
    if (pfFlags & kPfFourCC)
    {
        if (fourCC == FourCC('D', 'X', 'T', '1') || fourCC == FourCC('D', 'X', 'T', '2') ||
            fourCC == FourCC('D', 'X', 'T', '3') || fourCC == FourCC('D', 'X', 'T', '4') ||
            fourCC == FourCC('D', 'X', 'T', '5'))
        {
            // DXT2 shares the block layout of DXT3, and DXT4 that of DXT5, so each pair is decoded
            // alike.
            const BlockKind kind = fourCC == FourCC('D', 'X', 'T', '1')   ? BlockKind::Dxt1
                                   : fourCC == FourCC('D', 'X', 'T', '2') ? BlockKind::Dxt3
                                   : fourCC == FourCC('D', 'X', 'T', '3') ? BlockKind::Dxt3
                                                                          : BlockKind::Dxt5;
            return DecodeBlocks(bytes + offset, size - offset, width, height, kind, out, error);
        }
        if (fourCC == FourCC('D', 'X', '1', '0'))
        {
            // The extended header sits between the main one and the pixels, which then start at
            // byte 148.
            if (size < offset + kDx10HeaderSize)
            {
                error = "DDS: extended header truncated";
                return false;
            }
            const uint32_t dxgi = Le32(bytes + offset);
            offset += kDx10HeaderSize;
            const uint8_t* data = bytes + offset;
            const size_t left = size - offset;
            // The sRGB variants share a case with their plain twins: the stored values are passed
            // on with no gamma conversion.
            switch (dxgi)
            {
            case kDxgiBc1:
            case kDxgiBc1Srgb:
                return DecodeBlocks(data, left, width, height, BlockKind::Dxt1, out, error);
            case kDxgiBc2:
            case kDxgiBc2Srgb:
                return DecodeBlocks(data, left, width, height, BlockKind::Dxt3, out, error);
            case kDxgiBc3:
            case kDxgiBc3Srgb:
                return DecodeBlocks(data, left, width, height, BlockKind::Dxt5, out, error);
            case kDxgiR8G8B8A8:
            case kDxgiR8G8B8A8Srgb:
                return DecodeUncompressed(data, left, width, height, 32,
                                          {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, true, out, error);
            case kDxgiB8G8R8A8:
            case kDxgiB8G8R8A8Srgb:
                return DecodeUncompressed(data, left, width, height, 32,
                                          {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, true, out, error);
            // The fourth byte of these formats carries no alpha, so it is ignored and the pixels
            // come out opaque.
            case kDxgiB8G8R8X8:
            case kDxgiB8G8R8X8Srgb:
                return DecodeUncompressed(data, left, width, height, 32,
                                          {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, false, out, error);
            default:
                error = "DDS: unsupported DXGI format " + std::to_string(dxgi);
                return false;
            }
        }
        // Spells the code out for the message, with '?' for bytes that are not printable ASCII.
        char name[5] = {char(fourCC & 0xFF), char((fourCC >> 8) & 0xFF), char((fourCC >> 16) & 0xFF),
                        char(fourCC >> 24), 0};
        for (int i = 0; i < 4; ++i)
            if (uint8_t(name[i]) < 32 || uint8_t(name[i]) > 126)
                name[i] = '?';
        error = std::string("DDS: unsupported compression '") + name + "'";
        return false;
    }
    if (pfFlags & (kPfRgb | kPfLuminance))
    {
        // Luminance has a single channel, described by the red mask. Using it for all three
        // colours gives grey: 0x80 under mask 0xFF becomes 128, 128, 128.
        if (pfFlags & kPfLuminance)
            masks.g = masks.b = masks.r;
        return DecodeUncompressed(bytes + offset, size - offset, width, height, bitCount, masks,
                                  (pfFlags & kPfAlphaPixels) != 0, out, error);
    }
    error = "DDS: unsupported pixel format";
    return false;
}

void InitDecoders()
{
    // IMG_Init keeps global state; do it once, before any thread decodes.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

} // namespace

// Clears `out` on entry and again on failure, so a caller never sees an old or half-made picture.
// `error` is empty on success.
bool DecodeDds(const void* data, size_t size, DecodedImage& out, std::string& error)
{
    out = DecodedImage{};
    error.clear();
    if (!data)
    {
        error = "DDS: no data";
        return false;
    }
    if (!DecodeDdsInto(static_cast<const uint8_t*>(data), size, out, error))
    {
        out = DecodedImage{};
        return false;
    }
    return true;
}

// The same path with default limits, for callers that have no file name to give.
bool DecodeImage(const void* data, size_t size, DecodedImage& out, std::string& error)
{
    return DecodeImage(data, size, std::string(), DecodeLimits{}, out, error);
}

// `tooLarge`, when given, becomes true only if the header's size exceeds `limits`, so a caller can
// tell that from damaged data.
bool DecodeImage(const void* data, size_t size, const std::string& fileName, const DecodeLimits& limits,
                 DecodedImage& out, std::string& error, bool* tooLarge)
{
    out = DecodedImage{};
    error.clear();
    if (tooLarge)
        *tooLarge = false;
    if (!data || size == 0)
    {
        error = "picture: no data";
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const PictureType type = PictureTypeOf(bytes, size, fileName);
    uint32_t width = 0, height = 0;
    if (!ReadPictureSize(type, bytes, size, width, height, error))
        return false;
    if (width == 0 || height == 0)
    {
        error = "picture: empty picture (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    // Clamped to 1..kMaxSide before the conversion: a negative limit would otherwise turn into a
    // huge unsigned number and let everything pass.
    const uint32_t maxSide = uint32_t(std::max(1, std::min(limits.maxSide, int(DecodeLimits::kMaxSide))));
    if (width > maxSide || height > maxSide || uint64_t(width) * height > limits.maxPixels)
    {
        if (tooLarge)
            *tooLarge = true;
        error = "picture: " + std::to_string(width) + "x" + std::to_string(height) +
                " is larger than the renderer holds (at most " + std::to_string(maxSide) + " per side and " +
                std::to_string(limits.maxPixels) + " pixels)";
        return false;
    }
    if (type == PictureType::Dds)
        return DecodeDds(data, size, out, error);
    if (type == PictureType::Tga)
        return DecodeTga(bytes, size, out, error);
    // SDL_RWFromConstMem takes the length as an int, so a larger size would not survive the cast.
    if (size > size_t(INT32_MAX))
    {
        error = "picture: file too large";
        return false;
    }

    InitDecoders();
    // The stream reads from the caller's memory and makes no copy, so `data` must stay valid until
    // the close below.
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw)
    {
        error = std::string("picture: ") + SDL_GetError();
        return false;
    }
    // Only the reader of the format the signature names sees the data.
    SDL_Surface* loaded = type == PictureType::Png    ? IMG_LoadPNG_RW(rw)
                          : type == PictureType::Jpeg ? IMG_LoadJPG_RW(rw)
                                                      : IMG_LoadBMP_RW(rw);
    // The format-specific loaders leave the stream open, so it is closed here whether or not
    // decoding worked.
    SDL_RWclose(rw);
    if (!loaded)
    {
        const char* why = SDL_GetError();
        error = std::string("picture: cannot decode (") + (why && *why ? why : "damaged data") + ")";
        return false;
    }
    // The limits were checked against the header's size, so a picture that decodes to another size
    // is refused.
    if (loaded->w != int(width) || loaded->h != int(height))
    {
        error = "picture: decoded as " + std::to_string(loaded->w) + "x" + std::to_string(loaded->h) +
                ", its header says " + std::to_string(width) + "x" + std::to_string(height);
        SDL_FreeSurface(loaded);
        return false;
    }
    out.width = loaded->w;
    out.height = loaded->h;
    out.argb.resize(size_t(loaded->w) * size_t(loaded->h));
    // Straight into the picture where SDL converts the format directly (not
    // a palette): one copy of the pixels less to make and fault in.
    if (!SDL_MUSTLOCK(loaded) &&
        SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                          SDL_PIXELFORMAT_ARGB8888, out.argb.data(), loaded->w * 4) == 0)
    {
        SDL_FreeSurface(loaded);
        return true;
    }
    // Reached when the surface needs locking or the direct conversion failed. The copy below
    // overwrites all of `out.argb`, including anything that attempt left there.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb)
    {
        // `out` already has its size and buffer by now, so it is emptied before reporting failure.
        out = DecodedImage{};
        error = std::string("picture: cannot convert to ARGB (") + SDL_GetError() + ")";
        return false;
    }
    const bool mustLock = SDL_MUSTLOCK(argb);
    if (mustLock)
        SDL_LockSurface(argb);
    // Copied row by row because SDL may pad its rows: `pitch` can exceed w * 4, while `out.argb`
    // has no gaps.
    for (int y = 0; y < argb->h; ++y)
    {
        const auto* row = static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch);
        std::memcpy(out.argb.data() + size_t(y) * size_t(argb->w), row, size_t(argb->w) * 4);
    }
    if (mustLock)
        SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

} // namespace platform::gfx
