// One particle system in the scene graph. The emitter starts by itself on the
// first update, follows the entity's screen position while drawing, and can
// turn its direction with the entity's angle and fade with its opacity.
#pragma once

#include "Corvane/Core/Entity.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class hgeParticleSystem;
class hgeSprite;

namespace Corvane
{

class CParticleSystemEntity : public OrvexFramework::CEntity
{
public:
    struct SClipRect
    {
        float x, y, w, h;
    };

    CParticleSystemEntity();
    ~CParticleSystemEntity() override;
    CParticleSystemEntity(const CParticleSystemEntity&) = delete;
    CParticleSystemEntity& operator=(const CParticleSystemEntity&) = delete;

    void Update(float dt) override;
    void Render() override;

    // Replaces the particle system by one read from the file, drawn with
    // `sprite` (not owned). A file that cannot be read leaves no system and is logged.
    [[nodiscard]] virtual bool Load(const std::string& fileName, hgeSprite* sprite);

    hgeParticleSystem* GetParticleSystem() const { return particleSystem.get(); }
    // On: the emitter fires (an endless one stays on); off: it stops, live
    // particles fly on. Either way the first update no longer starts it.
    void SetGeneration(bool on);
    void AffectedByEntityAngle(bool on) { affectedByEntityAngle = on; }
    void AffectedByOpacity(bool on) { affectedByOpacity = on; }
    // No part of the program sets one; a rectangle outside the integer range
    // is skipped for that draw.
    void SetClipRect(const SClipRect& rect) { clipRect = std::make_unique<SClipRect>(rect); }

    // Owners that keep a pointer to the effect (the game object it follows)
    // hear when it is deleted, however it goes: destroyed by a script, or
    // together with the entity it sits under. One listener per owner.
    using DeleteListener = std::function<void(CParticleSystemEntity*)>;
    void SetDeleteListener(const void* owner, DeleteListener listener);
    void RemoveDeleteListener(const void* owner);

private:
    std::unique_ptr<hgeParticleSystem> particleSystem;
    bool started = false;
    bool affectedByEntityAngle = false;
    bool affectedByOpacity = false;
    std::unique_ptr<SClipRect> clipRect;
    std::vector<std::pair<const void*, DeleteListener>> deleteListeners;
};

// A new entity handed to the current entity manager, loaded from the file
// with the resource script's sprite of that name (or none).
CParticleSystemEntity* CreateParticleSystemEntity(const std::string& fileName, const std::string& spriteName);

// Registers "CParticleSystemEntity" and CreateParticleSystemEntity; needs
// "CEntity" registered first.
bool RegisterParticleSystemEntityScript();

} // namespace Corvane
