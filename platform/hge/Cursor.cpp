/*
 * Makes and frees SDL cursors behind the HCURSOR handle; both create functions return nullptr
 * unless SDL's video subsystem is running, and the caller frees what they return with FreeCursor.
 */
#include "platform/hge/Cursor.h"

#include <SDL.h>

namespace platform::hge
{

HCURSOR CreateCursor(const uint32_t* argb, int width, int height, int hotX, int hotY)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !argb || width <= 0 || height <= 0 || width > 256 || height > 256)
        return nullptr;
    // The surface uses the caller's pixels in place, with rows packed at four bytes a pixel, so
    // argb must stay valid until the cursor is made.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    // The surface is only needed to build the cursor, and it is freed even when that failed.
    SDL_FreeSurface(surface);
    return cursor;
}

HCURSOR CreateStandardCursor(StandardCursor shape)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    // A value outside the enumeration falls through the switch and gets the arrow.
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape)
    {
    case StandardCursor::Arrow:
        id = SDL_SYSTEM_CURSOR_ARROW;
        break;
    case StandardCursor::Hand:
        id = SDL_SYSTEM_CURSOR_HAND;
        break;
    case StandardCursor::Wait:
        id = SDL_SYSTEM_CURSOR_WAIT;
        break;
    case StandardCursor::Crosshair:
        id = SDL_SYSTEM_CURSOR_CROSSHAIR;
        break;
    case StandardCursor::IBeam:
        id = SDL_SYSTEM_CURSOR_IBEAM;
        break;
    }
    return SDL_CreateSystemCursor(id);
}

void FreeCursor(HCURSOR cursor)
{
    if (cursor)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

} // namespace platform::hge
