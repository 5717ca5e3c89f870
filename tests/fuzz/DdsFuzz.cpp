// Our own DDS reader on its own (DXT1/3/5, the extended header, uncompressed
// layouts).
#include "tests/fuzz/FuzzSupport.h"

#include "platform/gfx/ImageDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::gfx::DecodedImage image;
    std::string error;
    // Either outcome must be complete. A picture of 4 by 2 needs exactly 8 entries in argb, and a
    // refusal must leave a message and no pixels. Each side is widened to size_t before
    // multiplying, not after.
    if (platform::gfx::DecodeDds(data, size, image, error))
        fuzz::Require(image.width > 0 && image.height > 0 &&
                          image.argb.size() == size_t(image.width) * size_t(image.height),
                      "a decoded picture has all its pixels");
    else
        fuzz::Require(!error.empty() && image.argb.empty(), "a refused picture says why and keeps nothing");
    return 0;
}
