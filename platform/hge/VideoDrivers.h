// Which video drivers the program starts on by itself, and what it says when
// none of them gives it a window.
#pragma once

#include <string>
#include <vector>

namespace platform::hge
{

// The drivers of `available` (in the video library's order) that show a window,
// comma-separated: those that draw unseen (offscreen, dummy, evdev) are left out,
// and so is wayland when no Wayland display can be reached (no runtime folder and
// no absolute WAYLAND_DISPLAY), where trying it only prints a complaint.
std::string VisibleVideoDrivers(const std::vector<std::string>& available, const char* waylandDisplay,
                                const char* runtimeFolder);

// The one line that says no window can be opened, e.g.
// "No display to open the window on (DISPLAY is not set): x11 not available".
std::string NoDisplayMessage(const char* display, const std::string& detail);

} // namespace platform::hge
