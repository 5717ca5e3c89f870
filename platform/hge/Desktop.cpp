#include "hge/Desktop.h"

#include <SDL.h>

namespace platform::hge
{
namespace
{

// The window's display, or the first one. The video subsystem is taken for the
// call when the platform has not started it yet, and given back afterwards.
template <class F>
bool WithDisplay(HWND window, F&& ask)
{
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    int display = 0;
    if (window && started)
    {
        const int index = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
        if (index >= 0)
            display = index;
    }
    const bool ok = ask(display);
    if (!started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

} // namespace

bool GetDesktopWorkArea(HWND window, int& right, int& bottom)
{
    return WithDisplay(window,
                       [&](int display)
                       {
                           SDL_Rect whole, area;
                           if (SDL_GetDisplayBounds(display, &whole) != 0 ||
                               SDL_GetDisplayUsableBounds(display, &area) != 0)
                               return false;
                           // Edges measured from the display's own corner, as on a
                           // single screen.
                           right = area.x - whole.x + area.w;
                           bottom = area.y - whole.y + area.h;
                           return true;
                       });
}

bool GetDesktopScreenSize(HWND window, int& width, int& height)
{
    return WithDisplay(window,
                       [&](int display)
                       {
                           SDL_DisplayMode mode;
                           if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
                               return false;
                           width = mode.w;
                           height = mode.h;
                           return true;
                       });
}

void MinimizeWindow(HWND window)
{
    if (window && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_MinimizeWindow(static_cast<SDL_Window*>(window));
}

} // namespace platform::hge
