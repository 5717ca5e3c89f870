// The quad a platform sprite draws, as the sprite itself last set it up: the
// texture coordinates of the frame it shows (an animation's current frame),
// flips included. The sprite keeps its quad to itself; this reads it.
#pragma once

#include "platform/helpers/hgeSprite.h"

namespace Corvane
{

inline const hgeQuad& SpriteQuadOf(const hgeSprite& sprite)
{
    struct SOpen : hgeSprite
    {
        static const hgeQuad& Of(const hgeSprite& s) { return s.*(&SOpen::quad); }
    };
    return SOpen::Of(sprite);
}

} // namespace Corvane
