/*
 * Fills the GlApi table by looking up each listed OpenGL function by name through SDL, remembering
 * the first that is absent.
 */
#include "platform/gfx/GlApi.h"

#include <SDL.h>

namespace platform::gfx
{

bool GlApi::Load(const char*& missing)
{
    missing = nullptr;
// The lookups go on after a miss, keeping the first name.
#define VELMORA_GL_LOAD(type, name)                                                                          \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!(name) && !missing)                                                                                 \
        missing = "gl" #name;
    VELMORA_GL_FUNCTIONS(VELMORA_GL_LOAD)
#undef VELMORA_GL_LOAD
    return missing == nullptr;
}

} // namespace platform::gfx
