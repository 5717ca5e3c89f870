// What only the window system can tell about the game's window: the size it
// really has. SDL reports the size it asked for; without a window manager a
// full-screen request leaves the window as it was, and with one the size
// arrives later, sometimes without an SDL event. X11 is asked directly; on
// other window systems SDL's own figures are used.
#pragma once

#include "platform/hge/hge.h"

namespace platform::hge
{

class WindowSystem
{
public:
    // The window's size in framebuffer pixels as the window system has it;
    // false when it cannot say (then SDL's drawable size is the best there is).
    static bool RealSize(void* sdlWindow, int& width, int& height);

    // Turns on the window system's own events, so that IsResize can see them.
    static void WatchResizes();
    // True for an SDL_SYSWMEVENT that tells of a window's new size.
    static bool IsResize(const void* sdlEvent);

    // Full screen as the window manager keeps it, without SDL. Before the
    // window is first shown: the state it is mapped with (SDL would ask again
    // once it is shown and then wait a tenth of a second for a change that
    // never comes when the window is made at its size); once shown: a request
    // to the window manager. False when the window is not an X11 one.
    static bool SetFullScreenState(void* sdlWindow, bool fullScreen, bool shown);

    // For tests. Sets the window's size through SDL, or behind SDL's back as a
    // window manager does (and at the screen's top left, as it places a full
    // screen); false when that cannot be done.
    static bool ResizeForTesting(void* sdlWindow, int width, int height, bool behindSdl);
    // ARGB of the window's pixels as the window system shows them (rows top to
    // bottom, alpha 0xFF); false when they cannot be read.
    static bool ReadPixelsForTesting(void* sdlWindow, int x, int y, int w, int h, DWORD* out);
};

} // namespace platform::hge
