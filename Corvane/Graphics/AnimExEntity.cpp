/*
 * Gives scripts flat calls on an entity and the animation it holds. Calls about the picture are
 * passed to the animation and skipped when there is none, while position, scale and depth go to
 * the entity itself and run either way. CreateAnimationEntity puts a new one into the current
 * manager, and the registration binds the class for Lua once CEntity is bound.
 */
#include "Corvane/Graphics/AnimExEntity.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ColorText.h"
#include "platform/helpers/hgeAnimation.h"

#include <luabind/detail/class_registry.hpp>

namespace Corvane
{

CAnimExEntity::CAnimExEntity() = default;

CAnimExEntity::~CAnimExEntity() = default;

void CAnimExEntity::SetHotSpot(float x, float y)
{
    if (animation)
        animation->SetHotSpot(x, y);
}

void CAnimExEntity::Play()
{
    if (animation)
        animation->Play();
}

void CAnimExEntity::SetFrame(int frame)
{
    if (animation)
        animation->SetFrame(frame);
}

void CAnimExEntity::SetFlip(bool x, bool y, bool hotSpot)
{
    if (animation)
        animation->SetFlip(x, y, hotSpot);
}

void CAnimExEntity::SetPosXY(float vx, float vy)
{
    // Both coordinates are stored before the one OnMove, so the hook does not see a new x with an
    // old y.
    x = vx;
    y = vy;
    OnMove();
}

void CAnimExEntity::SetScaleXY(float sx, float sy)
{
    // OnScale runs twice, the first time with the new scaleX and the old scaleY: going from (1, 1)
    // to (2, 3) it sees (2, 1), then (2, 3).
    scaleX = sx;
    OnScale();
    scaleY = sy;
    OnScale();
}

void CAnimExEntity::SetPosZ(float vz)
{
    SetZ(vz);
}

void CAnimExEntity::SetColorText(const std::string& color)
{
    const DWORD value = ParseColorString(color);
    if (animation)
        animation->SetColor(value);
    // Kept on the entity even when no animation took the colour.
    drawColor = value;
}

void CAnimExEntity::SetBlendMode(int blend)
{
    if (animation)
        animation->SetBlendMode(blend);
}

void CAnimExEntity::SetMode(int mode)
{
    if (animation)
        animation->SetMode(mode);
}

CAnimExEntity* CreateAnimationEntity()
{
    CAnimExEntity* entity = new CAnimExEntity();
    // With no current manager the entity is still returned, and the caller is left to own it.
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
    return entity;
}

} // namespace Corvane

namespace Corvane
{

bool RegisterAnimEntityScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "AnimEntity is not registered: its base CEntity is not registered yet."))
        return false;
    using namespace luabind;
    using OrvexFramework::CAnimEntity;
    // SetXY and SetPosXY are one method under two names, as are SetZ and SetPosZ, so a change to
    // either method reaches both names.
    module(L)[class_<CAnimExEntity, OrvexFramework::CEntity>("AnimEntity")
                  .def(constructor<>())
                  .def("SetAnimRef", &CAnimEntity::SetAnimRef)
                  .def("SetHotSpot", &CAnimExEntity::SetHotSpot)
                  .def("Play", &CAnimExEntity::Play)
                  .def("SetFrame", &CAnimExEntity::SetFrame)
                  .def("SetFlip", &CAnimExEntity::SetFlip)
                  .def("SetXY", &CAnimExEntity::SetPosXY)
                  .def("SetPosXY", &CAnimExEntity::SetPosXY)
                  .def("SetScaleXY", &CAnimExEntity::SetScaleXY)
                  .def("SetZ", &CAnimExEntity::SetPosZ)
                  .def("SetPosZ", &CAnimExEntity::SetPosZ)
                  .def("SetColor", &CAnimExEntity::SetColorText)
                  .def("SetBlendMode", &CAnimExEntity::SetBlendMode)
                  .def("SetMode", &CAnimExEntity::SetMode)
                  .def("GetAnimation", &CAnimEntity::GetAnimation),
              def("CreateAnimationEntity", &CreateAnimationEntity)];
    return true;
}

} // namespace Corvane
