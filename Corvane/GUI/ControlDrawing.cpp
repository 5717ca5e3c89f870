#include "Corvane/GUI/ControlDrawing.h"

#include "platform/helpers/hgeSprite.h"

#include <cmath>
#include <limits>

namespace Corvane
{

DWORD WithOpacity(DWORD colour, float opacity)
{
    const float alpha = float(colour >> 24) * opacity;
    // Alpha 128 at opacity 0.5 gives 64; NaN and negatives become 0 before the unsigned cast.
    const DWORD a = alpha > 0.0f ? DWORD(std::fmin(alpha, 255.0f)) : 0;
    return (colour & 0x00FFFFFFu) | (a << 24);
}

int32_t TruncToInt32(float v)
{
    if (std::isnan(v))
        return 0;
    // Tested before the cast, because converting an out-of-range float is undefined.
    if (v >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

CScopedSpriteColour::CScopedSpriteColour(hgeSprite* sprite, DWORD colour) : m_sprite(sprite)
{
    if (!m_sprite)
        return;
    for (int i = 0; i < 4; ++i)
        m_saved[i] = m_sprite->GetColor(i);
    m_sprite->SetColor(colour);
}

CScopedSpriteColour::~CScopedSpriteColour()
{
    if (!m_sprite)
        return;
    for (int i = 0; i < 4; ++i)
        m_sprite->SetColor(m_saved[i], i);
}

} // namespace Corvane
