// One of the game's mouse cursors: an animated sprite the application draws
// and a platform cursor shown over the window in the modes that use one.
#pragma once

#include "platform/hge/hge.h"

#include <string>

class hgeAnimation;

namespace Corvane
{

// How the mouse cursor is shown over the window.
enum ECursorDisplayMode
{
    CURSOR_HIDDEN = 0,           // nothing
    CURSOR_SPRITE = 1,           // the cursor's animation, no platform cursor
    CURSOR_ARROW = 2,            // the standard arrow
    CURSOR_WINDOWS = 3,          // the cursor's platform cursor (the arrow when it has none)
    CURSOR_ARROW_AND_SPRITE = 4, // the arrow, and the animation beside it when asked for
};

class CCursor
{
public:
    CCursor() = default;

    // Mode CURSOR_ARROW_AND_SPRITE draws the animation beside the arrow only
    // when this is set.
    bool drawSpriteBesideArrow = false;
    // Not owned (the resource script keeps it); null: nothing to draw.
    hgeAnimation* animation = nullptr;
    // The platform cursor; null stands for the standard arrow.
    HCURSOR platformCursor = nullptr;
    std::string name;
};

} // namespace Corvane
