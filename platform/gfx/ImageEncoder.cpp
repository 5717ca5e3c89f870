/*
 * Saves ARGB pixels as picture file bytes by wrapping them in an SDL surface and letting the SDL
 * savers write to a stream that ends in a string. EncodeImage checks the picture, sets up surface
 * and stream, and picks the saver by type. The stream's callbacks find their state through a
 * pointer to a local of EncodeImage, so the stream must not be used after that function returns.
 */
#include "platform/gfx/ImageEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

namespace platform::gfx
{
namespace
{

// An SDL stream that writes into a string, with a write position that may be
// moved back (BMP goes back to fill in sizes).
struct StringStream
{
    std::string* data;
    size_t position = 0;
};

StringStream& Stream(SDL_RWops* rw)
{
    return *static_cast<StringStream*>(rw->hidden.unknown.data1);
}

size_t WriteToString(SDL_RWops* rw, const void* data, size_t size, size_t count)
{
    StringStream& s = Stream(rw);
    const size_t bytes = size * count;
    // The string grows only when a write passes its end. With 100 bytes stored and the position at
    // 2, a 4-byte write replaces bytes 2 to 5 and the size stays 100.
    if (s.position + bytes > s.data->size())
        s.data->resize(s.position + bytes);
    s.data->replace(s.position, bytes, static_cast<const char*>(data), bytes);
    s.position += bytes;
    return count;
}

size_t NoRead(SDL_RWops*, void*, size_t, size_t)
{
    return 0;
}

Sint64 StringSize(SDL_RWops* rw)
{
    return Sint64(Stream(rw).data->size());
}

Sint64 StringSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    StringStream& s = Stream(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? Sint64(s.position)
                                                : StringSize(rw);
    const Sint64 target = base + offset;
    if (target < 0)
        return -1;
    // A position past the end is accepted; the next write fills the gap with zero bytes through
    // its resize.
    s.position = size_t(target);
    return target;
}

int CloseStream(SDL_RWops* rw)
{
    // Frees the SDL object alone; the string and its StringStream belong to EncodeImage.
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

bool EncodeImage(const DecodedImage& image, ImageFileType type, std::string& out, std::string& error,
                 int quality)
{
    out.clear();
    error.clear();
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != size_t(image.width) * size_t(image.height))
    {
        error = "encode: the picture has no pixels or a wrong pixel count";
        return false;
    }
    std::vector<uint32_t> pixels = image.argb; // the surface does not promise to leave them alone
    // The surface borrows this memory, so `pixels` has to outlive it. The pitch is in bytes, four
    // per pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
    {
        error = std::string("encode: ") + SDL_GetError();
        return false;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
    {
        SDL_FreeSurface(surface);
        error = std::string("encode: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StringSize;
    rw->seek = StringSeek;
    rw->read = NoRead;
    rw->write = WriteToString;
    rw->close = CloseStream;
    StringStream stream{&out};
    rw->hidden.unknown.data1 = &stream;

    int result = -1;
    switch (type)
    {
    // The argument 1 tells each saver to close the stream, so it is not closed again below.
    case ImageFileType::Png:
        result = IMG_SavePNG_RW(surface, rw, 1);
        break;
    case ImageFileType::Bmp:
        result = SDL_SaveBMP_RW(surface, rw, 1);
        break;
    case ImageFileType::Jpeg:
        result = IMG_SaveJPG_RW(surface, rw, 1, quality);
        break;
    }
    SDL_FreeSurface(surface);
    if (result != 0 || out.empty())
    {
        error = std::string("encode: ") + SDL_GetError();
        out.clear();
        return false;
    }
    return true;
}

} // namespace platform::gfx
