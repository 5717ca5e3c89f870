/*
 * Wraps the caller's pixels in an SDL surface without copying them, saves it as PNG under the
 * resolved path, and frees only the surface, so the pixel memory stays the caller's.
 */
#include "gfx/PngWriter.h"

#include "os/Path.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform::gfx
{

bool WritePng(const std::string& path, int width, int height, const uint32_t* argb)
{
    if (width <= 0 || height <= 0 || !argb)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    const bool ok = IMG_SavePNG(surface, os::ResolvePath(path).c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace platform::gfx
