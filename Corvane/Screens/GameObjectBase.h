// A named object of a game screen: an animation drawn at the entity's screen
// place, an optional clip rectangle, and an optional particle effect that can
// follow it and emit from random points of its frame.
#pragma once

#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Graphics/RenderClipper.h"

#include <cstdint>
#include <string>

namespace Corvane
{

class CAnimation;
class CParticleSystemEntity;

class CGameObjectBase : public CAutoRegisterEntity, public CRenderClipper
{
public:
    // Takes the animation over; the angle is in radians. Joins the entity
    // manager at once.
    CGameObjectBase(const std::string& objectName, CAnimation* animation, float x, float y, float z,
                    float angle, float scaleX, float scaleY);
    ~CGameObjectBase() override;
    CGameObjectBase(const CGameObjectBase&) = delete;
    CGameObjectBase& operator=(const CGameObjectBase&) = delete;

    void Update(float dt) override;
    void Render() override;

    CAnimation* GetAnimation() const { return animation; }
    // Replaces the animation by a copy of `source` (same frames and state,
    // one more reference to its texture). No source: nothing changes.
    void SetAnimation(CAnimation* source);

    // A particle effect from the file, drawn with the resource script's
    // sprite, beside the object (under the same parent). A second call leaves
    // the first effect running where it is.
    void AddParticleSystem(const std::string& particleResource, const std::string& spriteResource,
                           bool follow);
    bool HasParticleSystem() const { return particleSystem != nullptr; }
    CParticleSystemEntity* GetParticleSystem() const { return particleSystem; }
    // Stops the effect, kills its particles and destroys it.
    void ResetParticleSystem();

    // The owning game screen (set by the screen when it lists the object).
    OrvexFramework::CEntity* GetOwningScreen() const { return attachTarget; }

private:
    // The effect is being deleted (by the entity manager or with its parent):
    // the object stops tracking it.
    void ForgetParticleSystem(CParticleSystemEntity* gone);

    CAnimation* animation = nullptr;                 // owned
    CParticleSystemEntity* particleSystem = nullptr; // not owned; forgotten when it is deleted
    bool followParticles = false;
};

// Whether the two objects' current frames, as drawn, overlap on a texel whose
// alpha is above the threshold in both.
bool IsIntersect(CGameObjectBase* a, CGameObjectBase* b, uint32_t alphaThreshold);

// Registers "CGameObjectBase" and "IsIntersect"; needs "CAutoRegisterEntity"
// and "CRenderClipper" registered first.
bool RegisterGameObjectBaseScript();

} // namespace Corvane
