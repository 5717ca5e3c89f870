#include "Base/GameManager/GameManager.h"

#include "Corvane/Core/ScriptManager.h"

#include <luabind/luabind.hpp>

bool RegisterGameManagerScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    module(L)[class_<CGameManager>("CGameManager")
                  .def("GetPlayer", &CGameManager::GetPlayer)
                  .def("GetCurrPlayer", &CGameManager::GetCurrPlayer)
                  .def("SetCurrPlayer", &CGameManager::SetCurrPlayer)
                  .def("AddPlayer", &CGameManager::AddPlayer)
                  .def("DeletePlayer", &CGameManager::DeletePlayer)
                  .def("GetProfilesCount", &CGameManager::GetProfilesCount)
                  .def("GetPlayers", &CGameManager::GetPlayers)
                  .def("SavePlayers", &CGameManager::SavePlayers)
                  .def("GetMusicVolume", &CGameManager::GetMusicVolume)
                  .def("SetMusicVolume", &CGameManager::SetMusicVolume)
                  .def("GetSoundVolume", &CGameManager::GetSoundVolume)
                  .def("SetSoundVolume", &CGameManager::SetSoundVolume)
                  .def("SetFullScreen", &CGameManager::SetFullScreen)
                  .def("GetFullScreen", &CGameManager::GetFullScreen)
                  .def("GetShowCustomCursor", &CGameManager::GetShowCustomCursor)
                  .def("SetShowCustomCursor", &CGameManager::SetShowCustomCursor)
                  .def("IsDebugTasksMode", &CGameManager::IsDebugTasksMode)
                  .def_readwrite("last_players_load_result_", &CGameManager::last_players_load_result_)];
    return true;
}
