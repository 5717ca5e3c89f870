// The check every script registration of a derived class makes first: the
// binding library needs a base class registered before the classes derived
// from it, so a row whose bases are missing logs why and waits.
#pragma once

#include <luabind/detail/class_registry.hpp>
#include <luabind/typeid.hpp>

#include <initializer_list>
#include <string>
#include <typeinfo>

struct lua_State;

namespace Corvane
{

// True when every class in `bases` has its script class registered in `L`;
// otherwise writes `missingText` to the HTML log as an error (when it is not
// empty) and returns false.
bool ScriptClassesRegistered(lua_State* L, std::initializer_list<luabind::type_id> bases,
                             const std::string& missingText);

template <class... Bases>
bool ScriptBasesRegistered(lua_State* L, const std::string& missingText)
{
    return ScriptClassesRegistered(L, {luabind::type_id(typeid(Bases))...}, missingText);
}

} // namespace Corvane
