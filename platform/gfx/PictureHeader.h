// What a picture file's first bytes tell before anything is decoded: its
// format and its size. Pure CPU work on bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::gfx
{

enum class PictureType
{
    Unknown,
    Png,
    Jpeg,
    Bmp,
    Tga,
    Dds,
};

// By signature; a TGA (which has none) by the ending ".tga" of `fileName`, or,
// when no name is known, by a header that looks like one.
PictureType PictureTypeOf(const uint8_t* data, size_t size, const std::string& fileName);

// The picture's size from its header. A PNG's chunk structure is checked
// against the data's length as well, so a file cut short is refused here and
// never reaches a reader that would look past its end. False (and `error`)
// when the header is damaged or cut short.
[[nodiscard]] bool ReadPictureSize(PictureType type, const uint8_t* data, size_t size, uint32_t& width,
                                   uint32_t& height, std::string& error);

} // namespace platform::gfx
