/*
 * Puts an HGE particle system into the scene as an entity. Load creates the system, the first
 * Update after that starts it unless SetGeneration was called before, and Render draws it at the
 * entity's screen position with optional clipping and opacity. An entity without a loaded system
 * is valid, so the methods check the pointer before using it. The destructor reports to listeners
 * registered by owner.
 */
#include "Corvane/Graphics/ParticleSystemEntity.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/RenderClipper.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Graphics/ScopedHge.h"
#include "platform/helpers/hgeParticleSystem.h"

#include <luabind/detail/class_registry.hpp>

namespace Corvane
{

CParticleSystemEntity::CParticleSystemEntity() = default;

CParticleSystemEntity::~CParticleSystemEntity()
{
    // A listener may remove itself or another while it runs.
    while (!deleteListeners.empty())
    {
        // Taken out of the list before the call, so the listener can change the list freely. The
        // last one registered is called first, while the entity's own members still exist.
        DeleteListener listener = std::move(deleteListeners.back().second);
        deleteListeners.pop_back();
        if (listener)
            listener(this);
    }
}

// One listener per owner: a new one replaces the old.
void CParticleSystemEntity::SetDeleteListener(const void* owner, DeleteListener listener)
{
    RemoveDeleteListener(owner);
    deleteListeners.emplace_back(owner, std::move(listener));
}

void CParticleSystemEntity::RemoveDeleteListener(const void* owner)
{
    for (auto i = deleteListeners.begin(); i != deleteListeners.end(); ++i)
        if (i->first == owner)
        {
            deleteListeners.erase(i);
            return;
        }
}

// The old system goes first, so a failed load leaves the entity empty. `started` is kept: on an
// entity already started, Update does not fire the new system by itself.
bool CParticleSystemEntity::Load(const std::string& fileName, hgeSprite* sprite)
{
    particleSystem.reset();
    auto loaded = std::make_unique<hgeParticleSystem>(fileName.c_str(), sprite);
    if (!loaded->IsLoaded())
    {
        CHtmlLog::GetInstance().Error("Particle system is not loaded: " + fileName);
        return false;
    }
    particleSystem = std::move(loaded);
    return true;
}

void CParticleSystemEntity::SetGeneration(bool on)
{
    if (particleSystem)
    {
        // Stopping ends the emission only; particles already alive live out their time.
        if (on)
            particleSystem->Fire();
        else
            particleSystem->Stop(false);
    }
    // Set even without a system, so an early SetGeneration(false) keeps the first Update from
    // starting it.
    started = true;
}

void CParticleSystemEntity::Update(float dt)
{
    if (!started)
    {
        if (particleSystem)
            SetGeneration(true);
        return;
    }
    // A hidden system stands still and goes on from there when shown again.
    if (!particleSystem || !IsVisible())
        return;
    if (affectedByEntityAngle)
    {
        // The angle is added for this step only. Left in place it would add up: 0.1 each update
        // would be 1.0 after ten.
        const float direction = particleSystem->info.fDirection;
        particleSystem->info.fDirection = direction + GetScrAngle();
        particleSystem->Update(dt);
        particleSystem->info.fDirection = direction;
    }
    else
        particleSystem->Update(dt);
}

void CParticleSystemEntity::Render()
{
    if (!particleSystem)
        return;
    CScopedHge hge;
    bool clipped = false;
    if (clipRect && hge)
    {
        // All four values must convert; otherwise the particles are drawn without clipping.
        int x, y, w, h;
        if (CRenderClipper::ToClipInt(clipRect->x, x) && CRenderClipper::ToClipInt(clipRect->y, y) &&
            CRenderClipper::ToClipInt(clipRect->w, w) && CRenderClipper::ToClipInt(clipRect->h, h))
        {
            hge->Gfx_SetClipping(x, y, w, h);
            clipped = true;
        }
    }
    const float s = GetScrScale();
    // With false, particles already emitted stay where they are and only the emitter moves.
    particleSystem->MoveTo(GetScrX() * s, GetScrY() * s, false);
    if (particleSystem->GetParticlesAlive() > 0)
    {
        if (!affectedByOpacity)
            particleSystem->Render();
        else if (IsVisible())
            particleSystem->RenderWithAlpha(GetScrOpacity());
    }
    // Zero sizes give the whole screen back, so later drawing is not clipped.
    if (clipped)
        hge->Gfx_SetClipping(0, 0, 0, 0);
}

// Returns an entity even if the load fails, which Load logs; it then draws nothing.
CParticleSystemEntity* CreateParticleSystemEntity(const std::string& fileName, const std::string& spriteName)
{
    CParticleSystemEntity* entity = new CParticleSystemEntity();
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
    (void)entity->Load(fileName, GetResourceScriptSprite(spriteName, "Particle system " + fileName));
    return entity;
}

// Returns false while the base class is missing, and can be called again later.
bool RegisterParticleSystemEntityScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "CParticleSystemEntity is not registered: its base CEntity is not registered yet."))
        return false;
    using namespace luabind;
    using E = CParticleSystemEntity;
    module(L)[class_<E, OrvexFramework::CEntity>("CParticleSystemEntity")
                  .def(constructor<>())
                  .def("GetParticleSystem", &E::GetParticleSystem)
                  .def("SetGeneration", &E::SetGeneration)
                  .def("AffectedByEntityAngle", &E::AffectedByEntityAngle)
                  .def("AffectedByOpacity", &E::AffectedByOpacity),
              def("CreateParticleSystemEntity", &CreateParticleSystemEntity)];
    return true;
}

} // namespace Corvane
