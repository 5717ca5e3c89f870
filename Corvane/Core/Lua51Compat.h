// Functions of Lua 5.1 that scripts written for it still call, provided on
// the 5.2 state: table.getn, setfenv, getfenv, math.mod and string.gfind.
// (unpack, loadstring and module come with the 5.2 library's own
// compatibility build.) Each is defined only when the state lacks it.
#pragma once

struct lua_State;

namespace Corvane
{

// Needs the base, table, math, string and debug libraries to be open.
// False when the definitions could not be run (the message is on stderr).
bool OpenLua51Compat(lua_State* L);

} // namespace Corvane
