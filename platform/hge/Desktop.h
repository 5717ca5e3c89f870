// What the game asks of the desktop around its window: the usable area (the
// screen without panels and docks), the screen's size, and minimising.
#pragma once

#include "hge.h"

namespace platform::hge
{

// The right and bottom edges of the usable desktop area, measured from the
// top left corner of the display that holds `window` (the first display when there is no window yet). False
// when the desktop cannot be asked (no window system).
bool GetDesktopWorkArea(HWND window, int& right, int& bottom);

// The pixel size of that display's desktop mode.
bool GetDesktopScreenSize(HWND window, int& width, int& height);

// Minimises `window` (HGE_HWND); nothing without one.
void MinimizeWindow(HWND window);

} // namespace platform::hge
