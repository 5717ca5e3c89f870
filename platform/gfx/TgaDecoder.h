// Our own reader of TGA pictures: true-colour (15/16/24/32 bits), grey
// (8 bits, or 16 with alpha) and colour-mapped, each uncompressed or
// run-length coded, with either origin. The size comes from the header and
// every read is checked against the data's length.
#pragma once

#include "platform/gfx/ImageDecoder.h"

namespace platform::gfx
{

// The caller has checked the picture's size against its limits; on failure
// `out` is left empty and `error` says why.
[[nodiscard]] bool DecodeTga(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);

} // namespace platform::gfx
