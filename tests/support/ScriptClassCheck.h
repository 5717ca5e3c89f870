// For tests of script classes: whether the registration table has registered
// a class (and its base "CEntity") by the time the state is first reached.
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

// True when both T and "CEntity" are registered.
template <class T>
bool IsEntityScriptClassRegistered()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    return IsScriptClassRegistered(L, typeid(OrvexFramework::CEntity)) &&
           IsScriptClassRegistered(L, typeid(T));
}

} // namespace testing_support
