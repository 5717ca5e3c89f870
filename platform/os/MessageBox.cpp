#include "platform/os/MessageBox.h"

#include "platform/os/CloseRequest.h"
#include "platform/os/MessageBoxProcess.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

namespace platform::os
{
namespace
{

// The video library's own box, for a window that is not an X window (a
// Wayland desktop's, say) or where there is no X display at all.
bool ShowVideoLibraryBox(const std::string& title, const std::string& text, MessageKind kind,
                         SDL_Window* parent)
{
    Uint32 flags = SDL_MESSAGEBOX_WARNING;
    if (kind == MessageKind::Information)
        flags = SDL_MESSAGEBOX_INFORMATION;
    else if (kind == MessageKind::Error)
        flags = SDL_MESSAGEBOX_ERROR;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), parent) == 0;
}

} // namespace

bool TryShowMessageBox(const std::string& title, const std::string& text, MessageKind kind, void* parent)
{
    // Closing: no box would be read, and none may hold the exit up.
    if (CloseRequest::Pending())
        return false;
    SDL_Window* window = static_cast<SDL_Window*>(parent);
    unsigned long xParent = 0;
    if (window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return ShowVideoLibraryBox(title, text, kind, window);
        xParent = static_cast<unsigned long>(info.info.x11.window);
    }
    else
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
        {
            // No desktop at all: nothing to show a box on. The video library
            // would still fork to try its X box, and a child forked from a
            // process of several threads may hang in its first allocation.
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            if (!wayland || !*wayland)
                return false;
            return ShowVideoLibraryBox(title, text, kind, nullptr);
        }
    }
    return MessageBoxProcess::Show(title, text, kind, xParent) != MessageBoxProcess::Outcome::CannotShow;
}

bool ShowMessageBox(const std::string& title, const std::string& text, MessageKind kind, void* parent)
{
    if (TryShowMessageBox(title, text, kind, parent))
        return true;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return false;
}

} // namespace platform::os
