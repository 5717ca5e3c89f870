// Turns the bytes of a picture file into ARGB pixels. Pure CPU work: safe to
// call from any thread; nothing here touches the GL context.
//
// The decoder is chosen by the file's signature: PNG, JPEG and BMP go to the
// system's picture library, DDS to our own reader; TGA, which has no
// signature, is known by its file name's ending and read by our own reader
// too. The picture's size is read from its header first, and a picture larger
// than the limits is refused before anything is decoded or allocated.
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

// The largest picture a texture may be made from.
struct DecodeLimits
{
    static constexpr int kMaxSide = 16384;                        // what the texture store takes
    static constexpr uint64_t kMaxPixels = uint64_t{4096} * 4096; // 64 MB of ARGB

    int maxSide = kMaxSide; // per side: the renderer's largest texture
    uint64_t maxPixels = kMaxPixels;
};

// `fileName` is the name the picture was loaded by (its ending tells a TGA);
// empty for pictures in memory, where a header that looks like a TGA is taken
// as one. On failure `out` is left empty and `error` says why; `tooLarge`
// (when given) tells a picture refused for its size from a damaged one.
[[nodiscard]] bool DecodeImage(const void* data, size_t size, const std::string& fileName,
                               const DecodeLimits& limits, DecodedImage& out, std::string& error,
                               bool* tooLarge = nullptr);
// The same for a picture in memory, with the default limits.
[[nodiscard]] bool DecodeImage(const void* data, size_t size, DecodedImage& out, std::string& error);

// The DDS reader on its own (DXT1/3/5, uncompressed 32/24-bit), default limits.
[[nodiscard]] bool DecodeDds(const void* data, size_t size, DecodedImage& out, std::string& error);

} // namespace platform::gfx
