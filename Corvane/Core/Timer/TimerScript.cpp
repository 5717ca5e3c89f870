// The script class of the timer. Scripts reach timers that other objects own
// and hand them to the delayed-call functions; they make none themselves.
#include "Corvane/Core/Timer/Timer.h"

#include "Corvane/Core/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace Corvane
{

bool Timer::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    luabind::module(L)[luabind::class_<Timer>("Timer").def("Clear", &Timer::Clear)];
    return true;
}

} // namespace Corvane
