// The desktop around the game's window: the area windows may use, and
// minimising the window (HGE_HWND). Both need the window system running
// (after System_Initiate).
#pragma once

namespace platform::os
{

// Right and bottom edges of the usable desktop (without panels and docks) of the display
// the window is on, or of the first display when `window` is nullptr. False when unknown.
bool DesktopWorkArea(void* window, int& right, int& bottom);

void MinimizeWindow(void* window);

// Pixel size of the desktop mode of that display. False when unknown.
bool DesktopScreenSize(void* window, int& width, int& height);

} // namespace platform::os
