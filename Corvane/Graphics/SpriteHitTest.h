// Pixel-precise tests of a point against a sprite: is the texel under the
// point opaque? Each reads one texel through a one-texel read-only lock.
#pragma once

#include "Corvane/Core/Point.h"

class hgeSprite;

namespace OrvexFramework
{

class CEntity;

// The point in the sprite's own pixels (origin at the frame's top-left) for a
// sprite that `entity` draws at its screen position, angle and scale.
Corvane::SPoint ScreenToSpritePoint(const CEntity& entity, const hgeSprite& sprite,
                                    const Corvane::SPoint& point);

// True when `point` (screen pixels) lies inside the sprite's frame as the
// entity draws it and the texel there is not fully transparent. A zero scale
// is false without touching the texture.
bool TestPointOnSprite(const CEntity& entity, const hgeSprite& sprite, const Corvane::SPoint& point);

// Whether the texel at `texel` (texture pixels, wrapped into the picture) has
// a non-zero alpha; false when the texture cannot be locked.
bool IsTexelOpaqueAt(const hgeSprite& sprite, const Corvane::SPoint& texel);

// The same for (x, y) relative to the sprite's hot spot, unrotated and unscaled.
bool IsSpriteTexelOpaque(const hgeSprite& sprite, float x, float y);

} // namespace OrvexFramework
