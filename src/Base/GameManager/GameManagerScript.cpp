/*
 * Makes the game manager a Lua class, so that scripts can reach player profiles, volumes, and
 * screen and cursor settings through it. It takes the shared Lua state, checks that the base class
 * is already known there, and only then binds the members. A false result means that nothing was
 * bound, so the screen controller has to be registered before this runs.
 */
#include "src/Base/GameManager/GameManager.h"

#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Screens/ScreenController.h"

#include <luabind/luabind.hpp>

bool RegisterGameManagerScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    // Scripts reach the screen controller's methods through GM.
    if (!Corvane::ScriptBasesRegistered<Corvane::CScreenController>(
            L, "CGameManager is not registered: its base ScreentController is not registered yet."))
        return false;
    using namespace luabind;
    // Naming the base here gives scripts the screen controller's bound methods on a manager object
    // too. No constructor is bound, so scripts cannot create a manager and work with the one they
    // are handed. The load result is a plain field that scripts may write as well as read.
    module(L)[class_<CGameManager, Corvane::CScreenController>("CGameManager")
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
