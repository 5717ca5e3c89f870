// For tests of script classes derived from "CEntity": when the state has no
// "CEntity" yet, a minimal one is registered so the derived class can be.
#pragma once

#include "Corvane/Core/Entity.h"
#include "Corvane/Core/ScriptManager.h"

#include <luabind/detail/class_registry.hpp>

#include <typeinfo>

namespace testing_support
{

inline bool IsScriptClassRegistered(lua_State* L, const std::type_info& type)
{
    return luabind::detail::class_registry::get_registry(L)->find_class(luabind::type_id(type)) != nullptr;
}

// Registers `registration`'s class unless it is there already.
template <class T>
bool EnsureScriptClassOverEntity(bool (*registration)())
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    if (!IsScriptClassRegistered(L, typeid(OrvexFramework::CEntity)))
        luabind::module(L)[luabind::class_<OrvexFramework::CEntity>("CEntity")
                               .def("GetX", &OrvexFramework::CEntity::GetX)
                               .def("GetY", &OrvexFramework::CEntity::GetY)];
    if (!IsScriptClassRegistered(L, typeid(T)))
        return registration();
    return true;
}

} // namespace testing_support
