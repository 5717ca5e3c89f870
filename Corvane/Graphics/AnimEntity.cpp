/*
 * Advances and draws one hgeAnimation that is either owned or borrowed. The setters all end in
 * TakeAnimation, which replaces the pointer, the ownership flag and both colours together, and the
 * destructor relies on that flag.
 */
#include "Corvane/Graphics/AnimEntity.h"

#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Graphics/SpriteEntity.h"
#include "platform/helpers/hgeAnimation.h"

namespace OrvexFramework
{

CAnimEntity::CAnimEntity() = default;

CAnimEntity::~CAnimEntity()
{
    if (ownsAnimation)
        delete animation;
}

void CAnimEntity::Update(float dt)
{
    if (animation)
        animation->Update(dt);
}

void CAnimEntity::Render()
{
    if (!animation)
        return;
    animation->SetColor(CSpriteEntity::FadeColor(drawColor, GetScrOpacity()));
    animation->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
    // Puts the resting colour back, since a shared animation may also be drawn elsewhere.
    animation->SetColor(restColor);
}

void CAnimEntity::TakeAnimation(hgeAnimation* a, bool owned, DWORD color)
{
    // Handing in the pointer already held must not delete it, as it is stored again just below.
    if (ownsAnimation && animation != a)
        delete animation;
    animation = a;
    ownsAnimation = owned;
    drawColor = color;
    restColor = color;
}

void CAnimEntity::SetAnimation(const std::string& textureName, int frames, float fps, float x, float y,
                               float w, float h)
{
    const HTEXTURE texture = Corvane::GetResourceScriptTexture(textureName, "SetAnimation");
    hgeAnimation* a = new hgeAnimation(texture, frames, fps, x, y, w, h);
    // Position and rotation refer to the frame's centre: 64 x 32 gives 32, 16.
    a->SetHotSpot(w / 2, h / 2);
    TakeAnimation(a, true, 0xFFFFFFFF);
}

void CAnimEntity::SetAnimation(hgeAnimation* shared)
{
    TakeAnimation(shared, false, shared ? shared->GetColor(0) : 0xFFFFFFFF);
}

void CAnimEntity::SetAnimation(const hgeAnimation& copy)
{
    // The copy is made before the old animation is deleted, so the source may be the entity's own.
    TakeAnimation(new hgeAnimation(copy), true, copy.GetColor(0));
}

void CAnimEntity::SetAnimRef(const std::string& resourceName)
{
    if (hgeAnimation* shared = Corvane::GetResourceScriptAnimation(resourceName, "SetAnimRef"))
        SetAnimation(shared);
}

} // namespace OrvexFramework
