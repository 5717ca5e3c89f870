/*
 * Draws one sprite at the entity's screen placement and keeps track of who deletes that sprite.
 * Every SetSprite form ends in TakeSprite, which changes the pointer, the ownership flag and both
 * colours together. Render puts the faded draw colour on the sprite and the rest colour back
 * afterwards, so a shared sprite is not left faded for its other users.
 */
#include "Corvane/Graphics/SpriteEntity.h"

#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "platform/helpers/hgeSprite.h"

#include <cmath>

namespace OrvexFramework
{

CSpriteEntity::CSpriteEntity()
{
    SetActive(false);
}

CSpriteEntity::~CSpriteEntity()
{
    if (ownsSprite)
        delete sprite;
}

DWORD CSpriteEntity::FadeColor(DWORD color, float opacity)
{
    // Alpha 255 at opacity 0.5 gives 127.5, stored as 127. Both clamps must come before the cast,
    // because converting a negative, NaN or too large float to DWORD is undefined.
    float a = float(GETA(color)) * opacity;
    if (!(a > 0.0f)) // also NaN
        a = 0.0f;
    if (a > 255.0f)
        a = 255.0f;
    return SETA(color, DWORD(a));
}

void CSpriteEntity::RenderSpriteWith(hgeSprite& s, DWORD color)
{
    s.SetColor(FadeColor(color, GetScrOpacity()));
    s.RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

void CSpriteEntity::Render()
{
    if (!sprite)
        return;
    RenderSpriteWith(*sprite, drawColor);
    sprite->SetColor(restColor);
}

void CSpriteEntity::TakeSprite(hgeSprite* s, bool owned, DWORD color)
{
    // A sprite that is set again must not be deleted, or the pointer stored next would dangle.
    if (ownsSprite && sprite != s)
        delete sprite;
    sprite = s;
    ownsSprite = owned;
    drawColor = color;
    restColor = color;
}

void CSpriteEntity::SetSprite(const std::string& textureName)
{
    if (textureName.empty())
    {
        hgeSprite* s = new hgeSprite(0, 0, 0, 1, 1);
        s->SetHotSpot(0, 0);
        TakeSprite(s, true, 0xFFFFFFFF);
        return;
    }
    const HTEXTURE texture = Corvane::GetResourceScriptTexture(textureName, "SetSprite");
    const float w = float(Corvane::GetPictureWidth(texture));
    const float h = float(Corvane::GetPictureHeight(texture));
    hgeSprite* s = new hgeSprite(texture, 0, 0, w, h);
    // The hot spot in the middle makes the entity's position the centre of the picture and of its
    // rotation: 64 x 32 gives (32, 16).
    s->SetHotSpot(w / 2, h / 2);
    TakeSprite(s, true, 0xFFFFFFFF);
}

void CSpriteEntity::SetSprite(const std::string& textureName, float x, float y, float w, float h)
{
    const HTEXTURE texture =
        textureName.empty() ? 0 : Corvane::GetResourceScriptTexture(textureName, "SetSprite");
    hgeSprite* s = new hgeSprite(texture, x, y, w, h);
    s->SetHotSpot(w / 2, h / 2);
    TakeSprite(s, true, 0xFFFFFFFF);
}

void CSpriteEntity::SetSprite(hgeSprite* shared)
{
    // Null is allowed: it drops the current sprite, and Render then draws nothing.
    TakeSprite(shared, false, shared ? shared->GetColor(0) : 0xFFFFFFFF);
}

void CSpriteEntity::SetSprite(const hgeSprite& copy)
{
    // The copy and its colour are taken before TakeSprite deletes the old sprite, so `copy` may be
    // the entity's own one.
    TakeSprite(new hgeSprite(copy), true, copy.GetColor(0));
}

void CSpriteEntity::SetSprite(HTEXTURE texture, float x, float y, float w, float h)
{
    const hgeSprite temporary(texture, x, y, w, h);
    SetSprite(temporary);
}

} // namespace OrvexFramework
