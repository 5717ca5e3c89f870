/*
 * Copies text between SDL's clipboard and std::string, but only while SDL's video part is running.
 */
#include "platform/os/Clipboard.h"

#include <SDL.h>

namespace platform::os
{

std::string GetClipboardText()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return {};
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL hands over ownership of the buffer, so it is freed once copied.
    SDL_free(text);
    return result;
}

bool SetClipboardText(const std::string& text)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace platform::os
