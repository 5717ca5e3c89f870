/*
 * Defines the functions by running one fixed Lua chunk in the caller's state. In it, getfenv and
 * setfenv share two helpers: target turns their first argument into a function, and envindex finds
 * that function's upvalue named _ENV. Without such an upvalue getfenv returns the captured globals
 * and setfenv changes nothing. Levels are counted from inside target, so level 1 asks getinfo for
 * 3, past target and getfenv to the caller.
 */
#include "Corvane/Core/Lua51Compat.h"

#include <cstdio>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace Corvane
{

namespace
{

// Runs with the debug functions captured at creation, so a script that
// replaces the global debug table does not change them. In 5.2 a function's
// environment is its _ENV upvalue; setfenv gives the one function a fresh
// upvalue (upvaluejoin) so other functions of the same chunk keep theirs,
// as 5.1 did.
const char kCompatChunk[] = R"lua(
local getupvalue, upvaluejoin, getinfo = debug.getupvalue, debug.upvaluejoin, debug.getinfo
local type, error, rawlen, G = type, error, rawlen, _G

if table.getn == nil then
  table.getn = function(t)
    if type(t) ~= "table" then
      error("bad argument #1 to 'getn' (table expected, got " .. type(t) .. ")", 2)
    end
    return rawlen(t)
  end
end
if math.mod == nil then math.mod = math.fmod end
if string.gfind == nil then string.gfind = string.gmatch end

local function envindex(fn)
  local i = 1
  while true do
    local name = getupvalue(fn, i)
    if name == "_ENV" then return i end
    if name == nil then return nil end
    i = i + 1
  end
end

-- The function meant by a 5.1 function-or-level argument; nil for level 0
-- (the global environment). Level 1 is the caller of getfenv/setfenv.
local function target(f, fname)
  if f == nil then f = 1 end
  if type(f) == "number" then
    if f < 0 then error("bad argument #1 to '" .. fname .. "' (level must be non-negative)", 3) end
    if f == 0 then return nil end
    local info = getinfo(f + 2, "f")
    if info == nil then error("bad argument #1 to '" .. fname .. "' (invalid level)", 3) end
    return info.func
  end
  if type(f) ~= "function" then
    error("bad argument #1 to '" .. fname .. "' (number expected, got " .. type(f) .. ")", 3)
  end
  return f
end

if getfenv == nil then
  getfenv = function(f)
    local fn = target(f, "getfenv")
    if fn == nil then return G end
    local i = envindex(fn)
    if i == nil then return G end
    local _, env = getupvalue(fn, i)
    return env
  end
end

if setfenv == nil then
  setfenv = function(f, t)
    if type(t) ~= "table" then
      error("bad argument #2 to 'setfenv' (table expected, got " .. type(t) .. ")", 2)
    end
    local fn = target(f, "setfenv")
    if fn == nil then error("'setfenv' cannot change environment of given object", 2) end
    local i = envindex(fn)
    if i ~= nil then
      upvaluejoin(fn, i, function() return t end, 1)
    end
    return fn
  end
end
)lua";

} // namespace

// Leaves the Lua stack at its former height on both paths. If the chunk stops at an error, the
// functions it had already defined stay.
bool OpenLua51Compat(lua_State* L)
{
    const int top = lua_gettop(L);
    // The - 1 leaves out the literal's closing zero byte, which the parser would reject. The call
    // runs only after a successful load, so either failure leaves one error value on top.
    if (luaL_loadbuffer(L, kCompatChunk, sizeof(kCompatChunk) - 1, "=Lua51Compat") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK)
    {
        // Null when the error value is neither a string nor a number.
        const char* message = lua_tostring(L, -1);
        std::fprintf(stderr, "Lua 5.1 functions not available: %s\n", message ? message : "");
        // Must follow the printing, since message points into the value popped here.
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

} // namespace Corvane
