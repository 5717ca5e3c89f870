/*
 * Recognises a picture's format and reads its width and height without decoding any pixels.
 * PictureTypeOf comes first, and its answer tells ReadPictureSize which header layout to expect.
 * PNG and JPEG data are walked piece by piece, each stated length being checked against the bytes
 * left before the step is taken; BMP, TGA and DDS sizes sit at fixed offsets.
 */
#include "platform/gfx/PictureHeader.h"

#include "platform/gfx/ByteOrder.h"

#include <cstring>
#include <strings.h>

namespace platform::gfx
{
namespace
{

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kTgaHeaderSize = 18;

// Case is ignored, so "SKY.TGA" matches as well.
bool EndsWithTga(const std::string& name)
{
    return name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".tga") == 0;
}

// TGA has no magic bytes: a header of a kind the reader knows.
bool LooksLikeTga(const uint8_t* p, size_t size)
{
    // The tests below read as far as byte 16, so the whole header must be there first.
    if (size < kTgaHeaderSize)
        return false;
    const uint8_t colourMapType = p[1], imageType = p[2], depth = p[16];
    const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                        imageType == 10 || imageType == 11;
    const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colourMapType <= 1 && typeOk && depthOk && Le16(p + 12) > 0 && Le16(p + 14) > 0;
}

// PNG chunk types are four ASCII letters; anything else means the walk is no longer standing on a
// chunk.
bool IsChunkType(const uint8_t* p)
{
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Chunks of length, type, data and CRC, from IHDR to IEND, each inside the data.
bool ReadPngSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::string& error)
{
    constexpr size_t kChunkOverhead = 12; // length, type, CRC
    size_t at = sizeof kPngSignature;
    // At least 33 bytes are needed: 8 of signature, 12 of chunk overhead and 13 of IHDR data. The
    // length test comes first so that the reads after it stay inside the data.
    if (size < at + kChunkOverhead + 13 || Be32(data + at) != 13 ||
        std::memcmp(data + at + 4, "IHDR", 4) != 0)
    {
        error = "PNG: no image header";
        return false;
    }
    // `at` stays on IHDR, so the loop walks that chunk too and moves from byte 8 to byte 33.
    width = Be32(data + at + 8);
    height = Be32(data + at + 12);
    while (true)
    {
        // `at` does not pass `size`, thanks to the length check below, so this subtraction cannot
        // wrap.
        if (size - at < kChunkOverhead)
        {
            error = "PNG: the file is cut short (no end chunk)";
            return false;
        }
        const uint32_t length = Be32(data + at);
        if (length > 0x7FFFFFFFu || !IsChunkType(data + at + 4))
        {
            error = "PNG: damaged chunk at byte " + std::to_string(at);
            return false;
        }
        // Compared by subtraction, so a huge length cannot overflow a sum. With 50 bytes and `at`
        // at 33, 5 bytes may be data: a length of 6 is refused, while 5 moves `at` to 50 and the
        // next round reports the missing end chunk.
        if (size - at - kChunkOverhead < length)
        {
            error = "PNG: the file is cut short inside a chunk at byte " + std::to_string(at);
            return false;
        }
        // Tested after the length check, so the end chunk itself must be complete. Bytes after it
        // are not looked at.
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += kChunkOverhead + length;
    }
}

bool IsFrameMarker(uint8_t m)
{
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// The markers up to the frame header, each inside the data.
bool ReadJpegSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::string& error)
{
    // Steps over the two-byte start marker that PictureTypeOf matched.
    size_t at = 2;
    while (true)
    {
        // Stops on the last 0xFF of a row, the one that belongs to the marker: for FF FF FF C0 it
        // moves on by two.
        while (at < size && data[at] == 0xFF && at + 1 < size && data[at + 1] == 0xFF)
            ++at; // fill bytes
        // Ensures four readable bytes, marker and length. `size < 4` is tested first because `size
        // - 4` would wrap.
        if (size < 4 || at > size - 4)
        {
            error = "JPEG: the file is cut short before the frame header";
            return false;
        }
        if (data[at] != 0xFF)
        {
            error = "JPEG: damaged marker at byte " + std::to_string(at);
            return false;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
        {
            at += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
        {
            error = "JPEG: no frame header before the picture data";
            return false;
        }
        const size_t length = Be16(data + at + 2);
        // A segment's length counts its own two bytes but not the marker's two, hence the minimum
        // of 2 and the step of 2 + length below.
        if (length < 2 || length > size - at - 2)
        {
            error = "JPEG: the file is cut short inside a segment at byte " + std::to_string(at);
            return false;
        }
        if (IsFrameMarker(marker))
        {
            // Eight bytes cover the length, precision, height, width and component count, so the
            // reads up to `at + 8` stay inside the segment.
            if (length < 8)
            {
                error = "JPEG: frame header too short";
                return false;
            }
            height = Be16(data + at + 5);
            width = Be16(data + at + 7);
            return true;
        }
        at += 2 + length;
    }
}

bool ReadBmpSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height, std::string& error)
{
    constexpr size_t kFileHeader = 14;
    if (size < kFileHeader + 4)
    {
        error = "BMP: header cut short";
        return false;
    }
    const uint32_t infoSize = Le32(data + kFileHeader);
    // The 12-byte form of the header stores its sides as unsigned 16-bit values; the longer forms
    // use signed 32-bit ones.
    if (infoSize == 12)
    {
        if (size < kFileHeader + 12)
        {
            error = "BMP: header cut short";
            return false;
        }
        width = Le16(data + 18);
        height = Le16(data + 20);
        return true;
    }
    if (infoSize < 16 || size < kFileHeader + 12)
    {
        error = "BMP: damaged header";
        return false;
    }
    // Held in 64 bits so that negating a height of -2147483648 does not overflow; the result still
    // fits uint32_t.
    const int64_t w = int32_t(Le32(data + 18)), h = int32_t(Le32(data + 22));
    if (w <= 0 || h == 0)
    {
        error = "BMP: bad picture size";
        return false;
    }
    width = uint32_t(w);
    height = uint32_t(h < 0 ? -h : h); // negative: rows top to bottom
    return true;
}

} // namespace

// Signatures win over the name: PNG bytes in a file called "a.tga" are a PNG. The TGA header guess
// is made only for an empty name, so a named file with another ending and no known signature is
// Unknown.
PictureType PictureTypeOf(const uint8_t* data, size_t size, const std::string& fileName)
{
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return PictureType::Dds;
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return PictureType::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureType::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return PictureType::Bmp;
    if (fileName.empty() ? LooksLikeTga(data, size) : EndsWithTga(fileName))
        return PictureType::Tga;
    return PictureType::Unknown;
}

bool ReadPictureSize(PictureType type, const uint8_t* data, size_t size, uint32_t& width, uint32_t& height,
                     std::string& error)
{
    // A failed read can leave zeros here, but success does not promise non-zero sides: the PNG,
    // JPEG, TGA and DDS fields are passed on as stored, so the caller has to check the range.
    width = height = 0;
    switch (type)
    {
    case PictureType::Png:
        return ReadPngSize(data, size, width, height, error);
    case PictureType::Jpeg:
        return ReadJpegSize(data, size, width, height, error);
    case PictureType::Bmp:
        return ReadBmpSize(data, size, width, height, error);
    case PictureType::Tga:
        if (size < kTgaHeaderSize)
        {
            error = "TGA: header cut short";
            return false;
        }
        width = Le16(data + 12);
        height = Le16(data + 14);
        return true;
    case PictureType::Dds:
        // The 4-byte signature is followed by a 124-byte header that states its own size.
        if (size < 4 + 124 || Le32(data + 4) != 124)
        {
            error = "DDS: header cut short or damaged";
            return false;
        }
        height = Le32(data + 4 + 8);
        width = Le32(data + 4 + 12);
        return true;
    case PictureType::Unknown:
        break;
    }
    error = "not a PNG, JPEG, BMP, TGA or DDS picture";
    return false;
}

} // namespace platform::gfx
