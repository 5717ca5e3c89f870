/*
 * Walks the blocks of a binary font and decodes their fields at fixed offsets. Parse checks the
 * signature, then each block's size against the bytes left, and hands the content to ReadBlock,
 * which passes the values to the store operations of the base class. Blocks take effect in file
 * order, so the common block has to precede the page names, and the characters their kerning
 * pairs. The first failing block ends the loop.
 */
#include "Corvane/Graphics/FontLoaderBinaryFormat.h"

#include <cstdint>
#include <cstring>

namespace acGraphics
{
namespace
{

// The byte goes through an unsigned type because char may be signed, and a negative value would
// spoil the bits combined in S16 and S32. None of these readers checks the length; the caller
// must.
uint8_t U8(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]);
}

// Little-endian with sign: the bytes FE FF give 0xFFFE, which is -2.
int16_t S16(const std::string& b, size_t at)
{
    return int16_t(uint16_t(U8(b, at) | (U8(b, at + 1) << 8)));
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 does not fit a
// signed int.
int32_t S32(const std::string& b, size_t at)
{
    return int32_t(uint32_t(U8(b, at)) | (uint32_t(U8(b, at + 1)) << 8) | (uint32_t(U8(b, at + 2)) << 16) |
                   (uint32_t(U8(b, at + 3)) << 24));
}

} // namespace

bool CFontLoaderBinaryFormat::ReadBlock(int type, const std::string& b)
{
    switch (type)
    {
    case 1: // info
        if (b.size() > 13)
            outlineThickness = U8(b, 13);
        return true;
    case 2: // common
        if (b.size() < 11)
        {
            Fail("the common block has " + std::to_string(b.size()) + " bytes, 11 needed");
            return false;
        }
        if (!StoreCommonValues(S16(b, 0), S16(b, 2), S16(b, 4), S16(b, 6), S16(b, 8), (U8(b, 10) & 1) != 0))
        {
            Fail("the common block's values are out of range (" + std::to_string(S16(b, 8)) + " pages)");
            return false;
        }
        return true;
    case 3: // pages: names ended by zero bytes; an unended one ends with the block
    {
        size_t at = 0;
        // Ids are not in the file; they follow from the position of the name, so an empty name
        // still uses one up.
        for (int id = 0; at < b.size(); ++id)
        {
            size_t end = b.find('\0', at);
            if (end == std::string::npos)
                end = b.size();
            StorePageFile(id, b.substr(at, end - at));
            at = end + 1;
        }
        return true;
    }
    case 4: // chars, 20 bytes each; a partial record at the end is not read
        for (size_t at = 0; at + 20 <= b.size(); at += 20)
            StoreCharacter(S32(b, at), S16(b, at + 4), S16(b, at + 6), S16(b, at + 8), S16(b, at + 10),
                           S16(b, at + 12), S16(b, at + 14), S16(b, at + 16), U8(b, at + 18), U8(b, at + 19));
        return true;
    case 5: // kerning pairs, 10 bytes each
        for (size_t at = 0; at + 10 <= b.size(); at += 10)
            StoreKerning(S32(b, at), S32(b, at + 4), S16(b, at + 8));
        return true;
    default:
        Fail("unknown block type " + std::to_string(type));
        return false;
    }
}

bool CFontLoaderBinaryFormat::Parse()
{
    // The rest of the file, to check block sizes against what is there.
    file.seekg(0, std::ios::end);
    // tellg gives -1 on a failed stream, which the length test below catches as well.
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    if (length < 4)
    {
        file.close();
        Fail("the file is too short for a signature");
        return false;
    }
    char signature[4] = {};
    file.read(signature, 4);
    if (!file || std::memcmp(signature, "BMF", 3) != 0 || signature[3] != 3)
    {
        file.close();
        Fail("not a version 3 binary font");
        return false;
    }
    std::streamoff at = 4;
    bool ok = true;
    while (ok)
    {
        char header[5];
        file.read(header, 5);
        // Nothing read means the file ended exactly between two blocks, which is success; 1 to 4
        // bytes are a torn header.
        if (file.gcount() == 0)
            break; // no further block
        if (file.gcount() < 5)
        {
            Fail("a block header is cut off");
            ok = false;
            break;
        }
        at += 5;
        const int type = static_cast<unsigned char>(header[0]);
        const int32_t size = S32(std::string(header, 5), 1);
        // Tested before the buffer is made, because a negative size would turn into a huge size_t.
        // In a 100-byte file the first block has at = 9, so it may claim up to 91 bytes.
        if (size < 0 || std::streamoff(size) > length - at)
        {
            Fail("block " + std::to_string(type) + " claims " + std::to_string(size) + " bytes, " +
                 std::to_string(length - at) + " are left");
            ok = false;
            break;
        }
        std::string block(size_t(size), '\0');
        if (size > 0)
            file.read(&block[0], size);
        at += size;
        ok = ReadBlock(type, block);
    }
    file.close();
    return ok;
}

} // namespace acGraphics
