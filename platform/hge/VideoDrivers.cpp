/*
 * Builds both strings purely from the arguments, without reading the environment or asking the
 * video library, so the caller gathers those values first.
 */
#include "platform/hge/VideoDrivers.h"

namespace platform::hge
{

std::string VisibleVideoDrivers(const std::vector<std::string>& available, const char* waylandDisplay,
                                const char* runtimeFolder)
{
    // An absolute WAYLAND_DISPLAY is a complete socket path and needs no runtime folder, while a
    // plain name such as wayland-0 is looked up inside one. Null and empty strings both count as
    // unset.
    const bool waylandReachable =
        (runtimeFolder && *runtimeFolder) || (waylandDisplay && waylandDisplay[0] == '/');
    std::string list;
    for (const std::string& driver : available)
    {
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev")
            continue;
        if (driver == "wayland" && !waylandReachable)
            continue;
        if (!list.empty())
            list += ',';
        list += driver;
    }
    return list;
}

std::string NoDisplayMessage(const char* display, const std::string& detail)
{
    std::string text = "No display to open the window on (";
    text += display && *display ? "DISPLAY=" + std::string(display) : std::string("DISPLAY is not set");
    text += ")";
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

} // namespace platform::hge
