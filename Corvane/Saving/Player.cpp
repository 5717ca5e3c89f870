/*
 * Builds a profile around a state loaded from its file and makes the type known to Lua.
 */
#include "Corvane/Saving/Player.h"

namespace Corvane
{

SPlayer::SPlayer(const std::string& name, const std::string& statePath)
    : name(name), gameState(statePath, CGameState::EOwner::Profile)
{
}

} // namespace Corvane

#include "Corvane/Core/ScriptManager.h"

namespace Corvane
{

bool RegisterPlayerScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    // Lua sees only these two members; preferences and tabToggle are not bound.
    module(L)[class_<SPlayer>("SPlayer")
                  .def_readonly("name", &SPlayer::name)
                  .def_readwrite("gameState", &SPlayer::gameState)];
    return true;
}

} // namespace Corvane
