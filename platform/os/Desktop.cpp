/*
 * Asks SDL about the display that holds the window and minimises the window, doing nothing unless
 * SDL's video part is running; outputs are written only on success.
 */
#include "platform/os/Desktop.h"

#include <SDL.h>

namespace platform::os
{

namespace
{

int DisplayOf(void* window)
{
    if (!window)
        return 0;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
    return display < 0 ? 0 : display;
}

} // namespace

bool DesktopWorkArea(void* window, int& right, int& bottom)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    const int display = DisplayOf(window);
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display, &area) != 0)
        return false;
    // The area has its own origin, which is not zero on a display placed further right: x 1920 and
    // width 1280 give a right edge of 3200.
    right = area.x + area.w;
    bottom = area.y + area.h;
    return true;
}

bool DesktopScreenSize(void* window, int& width, int& height)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(DisplayOf(window), &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void MinimizeWindow(void* window)
{
    if (window && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_MinimizeWindow(static_cast<SDL_Window*>(window));
}

} // namespace platform::os
