/*
 * Goes past SDL to the X server for the window's true size, its full-screen state and its pixels.
 * Functions that need the X window first turn the SDL window into a display and window id through
 * one shared helper, and return false with their outputs untouched when that fails. No state is
 * kept between calls, and the display connection is SDL's own, so it is never closed here.
 */
#include "platform/hge/WindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform::hge
{
namespace
{

bool X11Window(void* sdlWindow, Display*& display, ::Window& window)
{
    if (!sdlWindow)
        return false;
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the structure the caller was built with, so
    // it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return display != nullptr;
}

} // namespace

bool WindowSystem::RealSize(void* sdlWindow, int& width, int& height)
{
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11Window(sdlWindow, display, window))
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= 0 ||
        attributes.height <= 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

void WindowSystem::WatchResizes()
{
    // SDL leaves these events off by default; without this call IsResize would have nothing to
    // match.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WindowSystem::IsResize(const void* sdlEvent)
{
    const auto* e = static_cast<const SDL_Event*>(sdlEvent);
    // The message and its subsystem are tested before the x11 member is read, because that part of
    // the union is filled only for X11. ConfigureNotify also comes for moves, so the size it tells
    // of may equal the old one.
    return e && e->type == SDL_SYSWMEVENT && e->syswm.msg && e->syswm.msg->subsystem == SDL_SYSWM_X11 &&
           e->syswm.msg->msg.x11.event.type == ConfigureNotify;
}

bool WindowSystem::ResizeForTesting(void* sdlWindow, int width, int height, bool behindSdl)
{
    if (!behindSdl)
    {
        if (!sdlWindow)
            return false;
        SDL_SetWindowSize(static_cast<SDL_Window*>(sdlWindow), width, height);
        return true;
    }
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11Window(sdlWindow, display, window))
        return false;
    XMoveResizeWindow(display, window, 0, 0, unsigned(width), unsigned(height));
    // Waits until the server has processed the request; a flush would only send it.
    XSync(display, False);
    return true;
}

bool WindowSystem::SetFullScreenState(void* sdlWindow, bool fullScreen, bool shown)
{
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11Window(sdlWindow, display, window))
        return false;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Until the window is mapped the program writes the property itself, and the window manager
    // reads it on mapping. Afterwards the window manager owns the property, so a change is asked
    // for with a message to the root window. Writing it directly replaces the whole list,
    // including any other state in it.
    if (!shown)
    {
        if (fullScreen)
            XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&full), 1);
        else
            XDeleteProperty(display, window, state);
    }
    else
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = state;
        // With format 32 Xlib takes the data as longs, even where a long has 64 bits.
        e.xclient.format = 32;
        e.xclient.data.l[0] = fullScreen ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
        e.xclient.data.l[1] = long(full);
        e.xclient.data.l[3] = 1; // from an application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &e);
    }
    XFlush(display);
    return true;
}

bool WindowSystem::ReadPixelsForTesting(void* sdlWindow, int x, int y, int w, int h, DWORD* out)
{
    Display* display = nullptr;
    ::Window window = 0;
    if (!out || w <= 0 || h <= 0 || !X11Window(sdlWindow, display, window))
        return false;
    // A part of the window off the screen cannot be read: an X error, which
    // would otherwise end the process.
    XSync(display, False);
    // The handler is process-wide. The sync before it lets errors of earlier requests reach the
    // previous handler, and the sync after the read collects this read's own errors before that
    // handler returns.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image)
        return false;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
        {
            const unsigned long p = XGetPixel(image, col, row);
            // Masking leaves the channel at its place in the pixel, and dividing by the same mask
            // scales it to 0..255 without a shift. With a green mask of 0xFF00, pixel 0x804020
            // gives 0x4000 * 255 / 0xFF00 = 64.
            const DWORD r = DWORD((p & image->red_mask) * 255 / image->red_mask);
            const DWORD g = DWORD((p & image->green_mask) * 255 / image->green_mask);
            const DWORD b = DWORD((p & image->blue_mask) * 255 / image->blue_mask);
            out[size_t(row) * size_t(w) + size_t(col)] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    XDestroyImage(image);
    return true;
}

} // namespace platform::hge
