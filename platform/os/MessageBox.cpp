#include "platform/os/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace platform::os
{

bool TryShowMessageBox(const std::string& title, const std::string& text, MessageKind kind, void* parent)
{
    Uint32 flags = SDL_MESSAGEBOX_WARNING;
    if (kind == MessageKind::Information)
        flags = SDL_MESSAGEBOX_INFORMATION;
    else if (kind == MessageKind::Error)
        flags = SDL_MESSAGEBOX_ERROR;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), static_cast<SDL_Window*>(parent)) ==
           0;
}

bool ShowMessageBox(const std::string& title, const std::string& text, MessageKind kind, void* parent)
{
    if (TryShowMessageBox(title, text, kind, parent))
        return true;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return false;
}

} // namespace platform::os
