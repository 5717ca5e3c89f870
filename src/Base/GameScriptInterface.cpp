#include "Base/GameScriptInterface.h"

#include "Base/GameManager/GameManager.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Saving/SPlayer.h"

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{

using PlayerList = std::vector<Corvane::SPlayer*>;

// Indexes outside the list give nil (a null profile) instead of reading past it.
Corvane::SPlayer* PlayerAt(const PlayerList& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

int PlayerCount(const PlayerList& list)
{
    return static_cast<int>(list.size());
}

CGameManager* GetGameManager()
{
    return &CGameManager::Instance();
}

void Timer(const std::string& name, float delay, Corvane::Timer* timer)
{
    DelayScriptFunctionCall(name, delay, timer);
}

void TimerDoString(const std::string& code, float delay, Corvane::Timer* timer)
{
    DelayScriptDoString(code, delay, timer);
}

void GTimerDoString(const std::string& code, float delay)
{
    DelayGlobalScriptDoString(code, delay);
}

void GTimerPause()
{
    CGameManager::Instance().GetGlobalTimer().SetPaused(true);
}

void GTimerContinue()
{
    CGameManager::Instance().GetGlobalTimer().SetPaused(false);
}

bool GTimerPaused()
{
    return CGameManager::Instance().GetGlobalTimer().IsPaused();
}

void GTimerClear()
{
    CGameManager::Instance().GetGlobalTimer().Clear();
}

bool IsDebugMode()
{
    return false;
}

bool IsBuldForCustomer()
{
    return true;
}

bool UnicodeFontsUsed()
{
    return true;
}

} // namespace

bool RegisterGameScriptInterface()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    RegisterGameManagerScript();
    module(
        L)[class_<PlayerList>("vector_players")
               .def(constructor<>())
               .def("get", &PlayerAt)
               .def("size", &PlayerCount),
           def("GetGameManager", &GetGameManager), def("Timer", &Timer), def("TimerDoString", &TimerDoString),
           def("GTimerDoString", &GTimerDoString), def("GTimerPause", &GTimerPause),
           def("GTimerContinue", &GTimerContinue), def("GTimerPaused", &GTimerPaused),
           def("GTimerClear", &GTimerClear), def("IsDebugMode", &IsDebugMode),
           def("IsBuldForCustomer", &IsBuldForCustomer), def("UnicodeFontsUsed", &UnicodeFontsUsed)];
    return true;
}
