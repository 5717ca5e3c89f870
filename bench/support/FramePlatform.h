// The platform started for a frame benchmark: a window of the given logical
// size, frames as fast as they go, the GL renderer printed. Header-only, so
// that bench_support itself stays free of the platform.
#pragma once

#include "platform/hge/hge.h"
#include "platform/os/SystemInfo.h"

#include <cstdio>
#include <string>

namespace bench_support
{

// Null, with the reason on stderr under the program's name, when the platform
// cannot start (the handle is released then).
inline HGE* StartFramePlatform(const char* program, int width, int height, bool (*frameFunc)(),
                               const std::string& logFile = {})
{
    HGE* hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_SCREENWIDTH, width);
    hge->System_SetState(HGE_SCREENHEIGHT, height);
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_FPS, HGEFPS_UNLIMITED);
    hge->System_SetState(HGE_FRAMEFUNC, frameFunc);
    if (!logFile.empty())
        hge->System_SetState(HGE_LOGFILE, logFile.c_str());
    if (!hge->System_Initiate())
    {
        std::fprintf(stderr, "%s: %s\n", program, hge->System_GetErrorMessage());
        hge->Release();
        return nullptr;
    }
    std::printf("GL renderer: %s\n", platform::os::GraphicsDescription().c_str());
    return hge;
}

} // namespace bench_support
