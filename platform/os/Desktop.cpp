#include "os/Desktop.h"

#include <SDL.h>

namespace platform::os
{

bool DesktopWorkArea(void* window, int& right, int& bottom)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    int display = 0;
    if (window)
    {
        display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
        if (display < 0)
            display = 0;
    }
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display, &area) != 0)
        return false;
    right = area.x + area.w;
    bottom = area.y + area.h;
    return true;
}

void MinimizeWindow(void* window)
{
    if (window && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_MinimizeWindow(static_cast<SDL_Window*>(window));
}

} // namespace platform::os
