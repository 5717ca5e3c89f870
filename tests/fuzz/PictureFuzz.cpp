// Every picture decoder as the texture loader reaches it: the first byte
// picks the file's ending (TGA files are known by theirs), the rest is the
// file. Whatever the bytes, a picture either decodes within the limits or is
// refused; nothing crashes, hangs or asks for unbounded memory.
#include "tests/fuzz/FuzzSupport.h"

#include "platform/gfx/ImageDecoder.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const endings[] = {"png", "jpg", "bmp", "tga", "dds", "TGA", "jpeg", "dib"};
    const std::string name = std::string("picture.") + endings[data[0] % 8];
    platform::gfx::DecodeLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = 4096u * 1024u;
    platform::gfx::DecodedImage image;
    std::string error;
    if (platform::gfx::DecodeImage(data + 1, size - 1, name, limits, image, error))
    {
        fuzz::Require(image.width > 0 && image.height > 0 && image.width <= limits.maxSide &&
                          image.height <= limits.maxSide &&
                          uint64_t(image.width) * uint64_t(image.height) <= limits.maxPixels,
                      "a decoded picture is within the limits");
        fuzz::Require(image.argb.size() == size_t(image.width) * size_t(image.height),
                      "a decoded picture has all its pixels");
    }
    else
    {
        fuzz::Require(!error.empty() && image.argb.empty(), "a refused picture says why and keeps nothing");
    }
    return 0;
}
