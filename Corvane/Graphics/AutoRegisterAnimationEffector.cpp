/*
 * Makes effectors that hand themselves to the current entity manager in their constructor, so
 * neither C++ code nor scripts need a separate AddEntity. Scripts attach one either to an entity
 * or to an entity's name, which is looked up through the manager at the time of the call.
 */
#include "Corvane/Graphics/AutoRegisterAnimationEffector.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/Handle.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"

#include <luabind/detail/class_registry.hpp>

namespace Corvane
{

CAutoRegisterAnimationEffector::CAutoRegisterAnimationEffector()
{
    // Without a current manager the effector is left to its creator.
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(this);
}

CAutoRegisterAnimationEffector::~CAutoRegisterAnimationEffector() = default;

void CAutoRegisterAnimationEffector::AttachTo(const std::string& entityName)
{
    OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent();
    OrvexFramework::CEntity* target = manager ? manager->FindEntityByName(entityName) : nullptr;
    // No manager and no such entity end here alike.
    if (!target)
    {
        CHtmlLog::GetInstance().Warning("Attaching to a NULL object");
        return;
    }
    CEntity::AttachTo(target);
}

CAutoRegisterAnimationEffector* CreateAnimationEffector()
{
    // The constructor has already added it; calling AddEntity here would hand it over twice.
    return new CAutoRegisterAnimationEffector();
}

namespace
{

// AttachTo is overloaded, so these wrappers give luabind two plain functions to bind under one
// name; it picks by the argument, entity or string.
void AttachToEntity(CAutoRegisterAnimationEffector& e, OrvexFramework::CEntity* target)
{
    e.CEntity::AttachTo(target);
}

void AttachToName(CAutoRegisterAnimationEffector& e, const std::string& name)
{
    e.AttachTo(name);
}

void DetachEffector(CAutoRegisterAnimationEffector& e)
{
    e.Detach();
}

} // namespace

bool CAutoRegisterAnimationEffector::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // Checked before binding because luabind needs the base class first; false means nothing was
    // bound.
    if (!Corvane::ScriptBasesRegistered<CAnimationEffectorEx>(
            L,
            "AutoRegAnimationEffector is not registered: its base AnimationEffector is not registered yet."))
        return false;
    using namespace luabind;
    // A script object made with the constructor holds a handle: the entity
    // manager owns the object.
    module(L)[class_<CAutoRegisterAnimationEffector, CAnimationEffectorEx,
                     CHandle<CAutoRegisterAnimationEffector>>("AutoRegAnimationEffector")
                  .def(constructor<>())
                  .def("AttachTo", &AttachToEntity)
                  .def("AttachTo", &AttachToName)
                  .def("Detach", &DetachEffector),
              def("CreateAnimationEffector", &CreateAnimationEffector)];
    return true;
}

} // namespace Corvane
