// Mouse cursors for System_SetCursor: made from ARGB pixels (the game's cursor
// pictures) or the desktop's standard shapes. Create and free them on the
// thread that runs the window, after System_Initiate.
#pragma once

#include "platform/hge/hge.h"

#include <cstdint>

namespace platform::hge
{

enum class StandardCursor
{
    Arrow,
    Hand,
    Wait,
    Crosshair,
    IBeam,
};

// `argb`: width * height pixels, rows top to bottom; (hotX, hotY) is the point that clicks.
// nullptr when no cursor can be made (no window system, bad size).
HCURSOR CreateCursor(const uint32_t* argb, int width, int height, int hotX, int hotY);
HCURSOR CreateStandardCursor(StandardCursor shape);
// Frees a cursor made above; it must not be the one in use.
void FreeCursor(HCURSOR cursor);

} // namespace platform::hge
