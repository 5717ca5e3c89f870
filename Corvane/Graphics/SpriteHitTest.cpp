/*
 * Decides whether a point hits a sprite by turning it into a texel position and reading that
 * texel's alpha. TestPointOnSprite undoes the entity's placement with ScreenToSpritePoint, adds
 * the frame's corner in the texture and asks IsTexelOpaqueAt. IsSpriteTexelOpaque starts from
 * hot-spot coordinates instead and needs no entity. Both ways end in TexelAlphaNonZero, and a
 * missing platform, a missing texture or a failed lock counts as no hit.
 */
#include "Corvane/Graphics/SpriteHitTest.h"

#include "Corvane/Core/Entity.h"
#include "Corvane/Graphics/ScopedHge.h"
#include "Corvane/Graphics/SpriteQuad.h"
#include "platform/helpers/hgeSprite.h"

#include <algorithm>
#include <cmath>

namespace OrvexFramework
{
namespace
{

// Alpha of one texel; false when the lock fails.
bool TexelAlphaNonZero(HGE* hge, HTEXTURE texture, int x, int y)
{
    const DWORD* texel = hge->Texture_Lock(texture, true, x, y, 1, 1);
    if (!texel)
        return false;
    // Alpha is the top byte, and even 1 counts as opaque. The value is worked out before the
    // unlock, after which the pointer must not be read.
    const bool opaque = (*texel >> 24) != 0;
    hge->Texture_Unlock(texture);
    return opaque;
}

int WrapInto(int value, int size)
{
    // The remainder takes the sign of `value`, so negatives are moved up by one size: with size
    // 64, -1 becomes 63 and 70 becomes 6. `size` must be above 0.
    const int m = value % size;
    return m < 0 ? m + size : m;
}

} // namespace

Corvane::SPoint ScreenToSpritePoint(const CEntity& entity, const hgeSprite& sprite,
                                    const Corvane::SPoint& point)
{
    // Undoes the drawing steps in reverse: position, rotation, scale, hot spot. With the entity at
    // (100, 100), angle 0, scale 2 and hot spot (16, 16), the point (110, 100) becomes (21, 16).
    // The scales are divisors, so the caller must rule out zero.
    const float dx = point.x - entity.GetScrX();
    const float dy = point.y - entity.GetScrY();
    const float angle = -entity.GetScrAngle();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float hotX, hotY;
    sprite.GetHotSpot(&hotX, &hotY);
    return Corvane::SPoint((dx * c - dy * s) / entity.GetScrScaleX() + hotX,
                           (dx * s + dy * c) / entity.GetScrScaleY() + hotY);
}

bool TestPointOnSprite(const CEntity& entity, const hgeSprite& sprite, const Corvane::SPoint& point)
{
    if (entity.GetScrScaleX() == 0.0f || entity.GetScrScaleY() == 0.0f)
        return false;
    Corvane::SPoint local = ScreenToSpritePoint(entity, sprite, point);

    Corvane::CScopedHge hge;
    const HTEXTURE texture = sprite.GetTexture();
    if (!hge || !texture)
        return false;
    // The corner of the frame on screen, in texture pixels: from the quad's
    // texture coordinates, which an animation moves from frame to frame (its
    // texture rectangle stays at the first frame). A flip swaps the quad's
    // coordinates, so the corner is the smaller of each pair, and the point
    // is mirrored back before it is looked up.
    const hgeQuad& quad = Corvane::SpriteQuadOf(sprite);
    // Texture coordinates are fractions of the texture's allocated size, hence false here, while
    // the bounds below use the picture's original size. A smaller tx of 0.25 in a 256 wide texture
    // gives column 64.
    const float rx = std::min(quad.v[0].tx, quad.v[1].tx) * float(hge->Texture_GetWidth(texture, false));
    const float ry = std::min(quad.v[0].ty, quad.v[3].ty) * float(hge->Texture_GetHeight(texture, false));
    bool flipX, flipY;
    sprite.GetFlip(&flipX, &flipY);
    const float W = float(hge->Texture_GetWidth(texture, true));
    const float H = float(hge->Texture_GetHeight(texture, true));
    // Written as a negated range so that NaN fails it too.
    if (!(rx >= 0.0f && rx < W && ry >= 0.0f && ry < H))
        return false;
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < sprite.GetWidth() && local.y < sprite.GetHeight()))
        return false;
    // In a frame 32 wide, 5.5 becomes 26.5, so texel 5 is exchanged with texel 26.
    if (flipX)
        local.x = sprite.GetWidth() - local.x;
    if (flipY)
        local.y = sprite.GetHeight() - local.y;
    return IsTexelOpaqueAt(sprite, Corvane::SPoint(local.x + rx, local.y + ry));
}

bool IsTexelOpaqueAt(const hgeSprite& sprite, const Corvane::SPoint& texel)
{
    Corvane::CScopedHge hge;
    const HTEXTURE texture = sprite.GetTexture();
    if (!hge || !texture || !std::isfinite(texel.x) || !std::isfinite(texel.y))
        return false;
    const int W = hge->Texture_GetWidth(texture, true);
    const int H = hge->Texture_GetHeight(texture, true);
    // The casts below are undefined outside the range of int. As a float the limit rounds to 2 to
    // the power 31, so that magnitude is refused as well.
    if (W <= 0 || H <= 0 || std::fabs(texel.x) >= 2147483647.0f || std::fabs(texel.y) >= 2147483647.0f)
        return false;
    return TexelAlphaNonZero(hge.get(), texture, WrapInto(int(texel.x), W), WrapInto(int(texel.y), H));
}

bool IsSpriteTexelOpaque(const hgeSprite& sprite, float x, float y)
{
    float hotX, hotY;
    sprite.GetHotSpot(&hotX, &hotY);
    // From here on the origin is the frame's top-left: with the hot spot at 16, x -6 gives c 10,
    // and a texture rectangle starting at 64 then reads column 74.
    const float c = hotX + x;
    const float d = hotY + y;
    if (!(c >= 0.0f && c < sprite.GetWidth() && d >= 0.0f && d < sprite.GetHeight()))
        return false;
    Corvane::CScopedHge hge;
    const HTEXTURE texture = sprite.GetTexture();
    if (!hge || !texture)
        return false;
    float tx, ty, w, h;
    sprite.GetTextureRect(&tx, &ty, &w, &h);
    return TexelAlphaNonZero(hge.get(), texture, int(c + tx), int(d + ty));
}

} // namespace OrvexFramework
