// The one path from a picture file to a texture. A missing file is looked for
// under the fallback endings; a picture found as "<stem>.rgb.jpg" takes its
// alpha channel from the red channel of "<stem>.alpha.jpg" beside it.
//
// Runs on whichever thread the texture cache loads on (also the preload
// worker); it keeps no state and takes no lock of its own.
#pragma once

#include "platform/hge/hge.h"

#include <string>

namespace Corvane
{

// Returns the texture, or 0 when no picture was found or it could not be
// loaded. A missing picture writes a report with the folder listing to the
// HTML log. `alphaFileName`, when not empty, replaces the derived alpha
// picture's name (only on the "rgb.jpg" path).
HTEXTURE TextureLoad(HGE* hge, const std::string& fileName, const std::string& alphaFileName = std::string());
// The same through the process-wide platform interface.
HTEXTURE TextureLoad(const std::string& fileName, const std::string& alphaFileName = std::string());

// Looks for folder + "/" + stem + "." + ending over the endings "png", "jpg",
// "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga" in that order; the last one
// that exists wins. True when any existed.
[[nodiscard]] bool FindTextureFile(const std::string& folder, const std::string& stem, std::string& path,
                                   std::string& ending);

// Replaces the alpha byte of every pixel of `colour` (at its created size) by
// the red byte of the `alpha` texel at the same relative place. Does nothing
// when either texture is missing or cannot be locked.
void MergeAlphaPicture(HGE* hge, HTEXTURE colour, HTEXTURE alpha);

} // namespace Corvane
