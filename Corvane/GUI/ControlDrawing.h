// Small drawing helpers the GUI controls share: a colour with the control's
// opacity applied to its alpha, a sprite's colour changed for one draw, and
// float-to-integer conversion for clip rectangles and row numbers.
#pragma once

#include "platform/hge/hge.h"

#include <cstdint>

class hgeSprite;

namespace Corvane
{

// The colour with its alpha replaced by trunc(alpha x opacity).
DWORD WithOpacity(DWORD colour, float opacity);

// Truncation toward zero; values beyond the 32-bit range are held at its ends
// and NaN gives 0.
int32_t TruncToInt32(float v);

// Sets all four vertex colours of a sprite for the time of one draw; the
// vertices get their own colours back when it goes. A null sprite is left alone.
class CScopedSpriteColour
{
public:
    CScopedSpriteColour(hgeSprite* sprite, DWORD colour);
    ~CScopedSpriteColour();
    CScopedSpriteColour(const CScopedSpriteColour&) = delete;
    CScopedSpriteColour& operator=(const CScopedSpriteColour&) = delete;

private:
    hgeSprite* m_sprite;
    DWORD m_saved[4] = {};
};

} // namespace Corvane
