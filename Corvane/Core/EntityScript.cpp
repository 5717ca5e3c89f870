// The script classes of the entity tree.
#include "Corvane/Core/Entity.h"

#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Core/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace OrvexFramework
{

namespace
{

// A new entity, already queued into the entity manager, which owns it.
Corvane::CAutoRegisterEntity* CreateAutoRegisterEntity()
{
    // Scripts get a plain pointer. Without an adopt policy the binding library does not take
    // ownership, so collecting the Lua value leaves the entity alone, and destroying the entity
    // leaves the Lua value pointing at nothing valid. A script must therefore drop its reference
    // once the entity is gone.
    return new Corvane::CAutoRegisterEntity();
}

} // namespace

// Publishes the entity classes to Lua in one module call. No constructor is bound for either
// class, so a script cannot make an entity by calling the class name; CreateAutoRegisterEntity is
// the way in that this module offers. The derived class adds no methods of its own and names
// CEntity as its base, which is what lets scripts call the methods below on the entities that
// function returns.
bool CEntity::RegisterScriptClass()
{
    using luabind::class_;
    // The state must already be open and prepared for the binding library before this runs. With
    // no module name given, the classes and the function land in the global table. The quoted
    // names are what scripts call, so changing one breaks the scripts that use it, whatever the
    // C++ method is called. Each method is bound by its bare address, so adding an overload of a
    // bound method in CEntity makes that address ambiguous and needs a cast here.
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    // The base class first: the binding library needs it registered before
    // the classes derived from it.
    luabind::module(L)[class_<CEntity>("CEntity")
                           .def("SetX", &CEntity::SetX)
                           .def("SetY", &CEntity::SetY)
                           .def("SetXY", &CEntity::SetXY)
                           .def("SetScrXY", &CEntity::SetScrXY)
                           .def("SetScrX", &CEntity::SetScrX)
                           .def("SetScrY", &CEntity::SetScrY)
                           .def("SetScale", &CEntity::SetScale)
                           .def("GetScale", &CEntity::GetScale)
                           .def("GetScaleX", &CEntity::GetScaleX)
                           .def("GetScaleY", &CEntity::GetScaleY)
                           .def("SetScaleX", &CEntity::SetScaleX)
                           .def("SetScaleY", &CEntity::SetScaleY)
                           .def("GetScrScaleX", &CEntity::GetScrScaleX)
                           .def("GetScrScaleY", &CEntity::GetScrScaleY)
                           .def("SetScrScaleX", &CEntity::SetScrScaleX)
                           .def("SetScrScaleY", &CEntity::SetScrScaleY)
                           .def("GetX", &CEntity::GetX)
                           .def("GetY", &CEntity::GetY)
                           .def("GetScrX", &CEntity::GetScrX)
                           .def("GetScrY", &CEntity::GetScrY)
                           .def("GetPosition", &CEntity::GetPosition)
                           .def("GetPos", &CEntity::GetPos)
                           .def("SetAngle", &CEntity::SetAngle)
                           .def("GetAngle", &CEntity::GetAngle)
                           .def("GetScrAngle", &CEntity::GetScrAngle)
                           .def("IsVisible", &CEntity::IsVisible)
                           .def("SetVisible", &CEntity::SetVisible)
                           .def("SetActive", &CEntity::SetActive)
                           .def("Show", &CEntity::Show)
                           .def("Hide", &CEntity::Hide)
                           .def("IsHidden", &CEntity::IsHidden)
                           .def("SetOpacity", &CEntity::SetOpacity)
                           .def("GetOpacity", &CEntity::GetOpacity)
                           .def("GetScrOpacity", &CEntity::GetScrOpacity)
                           .def("GetZ", &CEntity::GetZ)
                           .def("SetZ", &CEntity::SetZ)
                           .def("GetScrZ", &CEntity::GetScrZ)
                           .def("SetScrZ", &CEntity::SetScrZ)
                           .def("AttachTo", &CEntity::AttachTo)
                           .def("Detach", &CEntity::Detach)
                           .def("HasChilds", &CEntity::HasChilds)
                           .def("Go", &CEntity::Go)
                           .def("Stop", &CEntity::Stop)
                           .def("IsPaused", &CEntity::IsPaused)
                           .def("IsActive", &CEntity::IsActive)
                           .def("SetLayer", &CEntity::SetLayer)
                           .def("GetLayer", &CEntity::GetLayer)
                           .def("SetName", &CEntity::SetName)
                           .def("GetName", &CEntity::GetName)
                           .def("Destroy", &CEntity::Destroy)
                           .def("DestroyChildren", &CEntity::DestroyChildren)
                           .def("DestroyEffectors", &CEntity::DestroyEffectors)
                           .def("GetParent", &CEntity::GetParent),
                       class_<Corvane::CAutoRegisterEntity, CEntity>("CAutoRegisterEntity"),
                       luabind::def("CreateAutoRegisterEntity", &CreateAutoRegisterEntity)];
    // The result is constant: no step above reports a failure through it.
    return true;
}

} // namespace OrvexFramework
