// Turns ARGB pixels into picture file bytes (PNG, BMP, JPEG): snapshots and
// test fixtures. Pure CPU work, safe on any thread.
#pragma once

#include "platform/gfx/ImageDecoder.h"

#include <string>

namespace platform::gfx
{

enum class ImageFileType
{
    Png,
    Bmp,
    Jpeg,
};

// `quality` is used by JPEG only (1..100). On failure `out` is empty and `error` says why.
[[nodiscard]] bool EncodeImage(const DecodedImage& image, ImageFileType type, std::string& out,
                               std::string& error, int quality = 90);

} // namespace platform::gfx
