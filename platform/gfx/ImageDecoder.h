// Turns the bytes of a picture file into ARGB pixels. Pure CPU work: safe to
// call from any thread; nothing here touches the GL context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx
{

struct DecodedImage
{
    int width = 0; // the picture's own size
    int height = 0;
    std::vector<uint32_t> argb; // width * height pixels, rows top to bottom, 0xAARRGGBB
};

// DDS data (DXT1/3/5, uncompressed 32/24-bit) is recognised by its magic and read by
// our own reader; everything else goes through the general picture decoder
// (PNG, JPEG, BMP, TGA). On failure `out` is left empty and `error` says why.
[[nodiscard]] bool DecodeImage(const void* data, size_t size, DecodedImage& out, std::string& error);

// The DDS reader on its own.
[[nodiscard]] bool DecodeDds(const void* data, size_t size, DecodedImage& out, std::string& error);

} // namespace platform::gfx
