#include "Corvane/Core/ScriptHandles.h"

extern "C"
{
#include <lua.h>
}

#include <luabind/detail/call.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/exception_handler.hpp>
#include <luabind/make_function.hpp>

#include <cstring>

namespace Corvane
{
namespace ScriptHandles
{

namespace
{

// Thrown inside a bound function's conversions; the binding library turns it
// into the Lua error (its text alone) before it leaves the function.
class CEndedObjectError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void PushEndedObjectError(lua_State* L, const CEndedObjectError& error)
{
    lua_pushstring(L, error.what());
}

// A bound function is running: its caller, the binding library, turns what
// it throws into the Lua error.
bool InsideBoundFunction(lua_State* L)
{
    lua_Debug running;
    if (!lua_checkstack(L, 1) || !lua_getstack(L, 0, &running) || !lua_getinfo(L, "f", &running))
        return false;
    const bool bound = luabind::detail::is_luabind_function(L, -1);
    lua_pop(L, 1);
    return bound;
}

// The member being reached: the bound function that runs (by the name it was
// registered under, whatever the script called it), or the field the
// instance's index or newindex handler was asked for.
std::string CalledMember(lua_State* L)
{
    lua_Debug running;
    if (!lua_checkstack(L, 2) || !lua_getstack(L, 0, &running) || !lua_getinfo(L, "nf", &running))
        return std::string();
    std::string name;
    if (luabind::detail::is_luabind_function(L, -1) && lua_getupvalue(L, -1, 1))
    {
        if (auto* function = static_cast<luabind::detail::function_object**>(lua_touserdata(L, -1)))
            name = (*function)->name;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!name.empty())
        return name;

    lua_Debug caller;
    if (lua_getstack(L, 1, &caller) && lua_getinfo(L, "nS", &caller) && caller.what &&
        std::strcmp(caller.what, "C") == 0 && caller.name &&
        (std::strcmp(caller.name, "__index") == 0 || std::strcmp(caller.name, "__newindex") == 0))
    {
        if (lua_getlocal(L, &caller, 2))
        {
            if (lua_type(L, -1) == LUA_TSTRING)
                name = lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        return name;
    }
    return running.name ? running.name : std::string();
}

} // namespace

std::string EndedMessage(const char* className, const std::string& name, const std::string& member)
{
    std::string text = className && *className ? className : "object";
    if (!name.empty())
        text += " \"" + name + "\"";
    text += " was destroyed";
    if (!member.empty())
        text += ": " + member;
    return text;
}

void CheckNotEnded(lua_State* L, int index)
{
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
    if (!instance)
        return;
    const std::pair<void*, int> found = instance->get_instance(LifeQuery());
    if (found.second < 0 || !found.first)
        return;
    const auto* life = static_cast<const CHandleTarget::SLife*>(found.first);
    if (!life->ended || !InsideBoundFunction(L))
        return; // the program converting a script's result: no match, its default
    static const bool handled = []
    {
        luabind::register_exception_handler<CEndedObjectError>(&PushEndedObjectError);
        return true;
    }();
    (void)handled;
    throw CEndedObjectError(EndedMessage(instance->crep()->name(), life->name, CalledMember(L)));
}

} // namespace ScriptHandles
} // namespace Corvane
