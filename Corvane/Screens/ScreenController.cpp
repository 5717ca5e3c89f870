/*
 * Passes the input focus between screens and answers what they report back. SetCurrentScreen makes
 * the controller the screen's delegate, and over that link the screen later calls ScreenDidFinish
 * and ScreenDidDestroy. The stack holds bare pointers, so a screen has to report its destruction
 * here before its memory goes, until ReleaseScreens cuts the link.
 */
#include "Corvane/Screens/ScreenController.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Screens/ScreenEx.h"

#include <algorithm>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{
OrvexFramework::CEntityManager* Manager()
{
    return OrvexFramework::CEntityManager::GetCurrent();
}
} // namespace

CScreenController::CScreenController() = default;

// ReleaseScreens leaves its pointers in the stack, and the screens may be gone afterwards, so the
// stack must not be walked a second time.
CScreenController::~CScreenController()
{
    // Screens that outlive the controller must not call back into it.
    if (!released)
        CScreenController::ReleaseScreens();
}

void CScreenController::SetCurrentScreen(CScreenEx* screen)
{
    if (screen == currentScreen)
        return;
    if (currentScreen && Manager())
        Manager()->ReleaseFocus(currentScreen);
    currentScreen = screen;
    if (!screen)
        return;
    // Just the top is compared, so a screen can be stacked twice: A, B, then A again gives A, B,
    // A. The fallback in ScreenDidDestroy passes the top itself, which is not pushed again.
    if (screenStack.empty() || screenStack.back() != screen)
        screenStack.push_back(screen);
    screen->SetDelegate(this);
    if (Manager())
        Manager()->SetFocusTo(screen);
}

void CScreenController::ScreenDidFinish(CScreenEx* screen)
{
    CScriptManager& scripts = CScriptManager::GetInstance();
    lua_State* L = scripts.GetLuaState();
    lua_getglobal(L, "ScreenDidFinish");
    const bool defined = lua_toboolean(L, -1) != 0;
    // The looked-up value must come off again, or the Lua stack would grow with each finished
    // screen.
    lua_pop(L, 1);
    if (defined)
        scripts.CallFunction("ScreenDidFinish", screen);
}

void CScreenController::ScreenDidDestroy(CScreenEx* screen)
{
    // Takes out repeated entries too: A, B, A without A leaves B.
    screenStack.erase(std::remove(screenStack.begin(), screenStack.end(), screen), screenStack.end());
    if (screen != currentScreen)
        return;
    if (!screenStack.empty())
        SetCurrentScreen(screenStack.back());
    else
        currentScreen = nullptr;
}

void CScreenController::ReleaseScreens()
{
    released = true;
    for (CScreenEx* screen : screenStack)
        if (screen->GetDelegate() == this)
            screen->SetDelegate(nullptr);
}

bool RegisterScreenControllerScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CScreenEx>(
            L, "ScreentController is not registered: CScreenEx is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CScreenController>("ScreentController")
                  .def("SetCurrentScreen", &CScreenController::SetCurrentScreen)
                  .def("GetCurrentScreen", &CScreenController::GetCurrentScreen)];
    return true;
}

} // namespace Corvane
