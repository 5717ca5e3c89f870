/*
 * Runs a Lua script for a game screen and passes the screen's events on to the object that script
 * creates. The constructor runs the file and stores the object, and Update and the button, list
 * box and focus overrides then reach it through Call, by method name. Between frames the screen
 * keeps the object under the mouse and the last mouse position, so enter and leave are sent on
 * changes. The registration at the end needs the base class in the same Lua state first.
 */
#include "src/Screens/Level/ScriptedGameScreen.h"

#include "Corvane/Core/EngineGlobals.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Runtime/Engine.h"
#include "Corvane/Screens/GameObjectBase.h"
#include "platform/hge/hge.h"
#include "src/Screens/Level/ObjectHitTest.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>

namespace
{

HGE* Hge()
{
    // Without an engine the result is null, and Update then skips its mouse part.
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GetHge() : nullptr;
}

} // namespace

CScriptedGameScreen::CScriptedGameScreen(const std::string& scriptFile, const std::string& className)
    : Corvane::CGameScreen(className), scriptFile(scriptFile), className(className)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // The file runs first so that the global function it defines under the class name can be
    // called next. While that function runs, screenObject is still empty; it is set from the
    // function's result.
    scripts.RunFile(scriptFile);
    screenObject = scripts.CallFunction<luabind::object>(className.c_str(), this);
}

CScriptedGameScreen::~CScriptedGameScreen()
{
    Call("OnBeforeDestroy");
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // The reference has to go before the collection, or the object would stay reachable. In Lua
    // one full collection runs the finalizers of dead userdata and a later one frees their memory,
    // hence two calls.
    screenObject = luabind::object();
    scripts.CallFunction("collectgarbage", "collect");
    scripts.CallFunction("collectgarbage", "collect");
}

template <class... A>
void CScriptedGameScreen::Call(const char* method, A&&... args)
{
    Corvane::CScriptManager::GetInstance().CallMethodIfAny(screenObject, method, std::forward<A>(args)...);
}

void CScriptedGameScreen::Update(float dt)
{
    Corvane::CGameScreen::Update(dt);
    // An object taken off the screen since the last frame (and perhaps
    // deleted with it) is no longer under the mouse.
    if (objectUnderMouse &&
        std::find(GetObjects().begin(), GetObjects().end(), objectUnderMouse) == GetObjects().end())
        objectUnderMouse = nullptr;
    // The script's update comes before the hit test, so GetObjectUnderMouse still gives the
    // previous frame's object here.
    Call("OnUpdate", dt);
    HGE* hge = Hge();
    if (!hge)
        return;
    float x = 0.0f;
    float y = 0.0f;
    hge->Input_GetMousePos(&x, &y);
    // The hit test is repeated only after the mouse has moved. The stored position starts at 0, 0,
    // so a mouse resting there starts no test.
    if (x != lastMouseX || y != lastMouseY)
    {
        Corvane::CGameObjectBase* previous = objectUnderMouse;
        objectUnderMouse = FindTopObjectAt(x, y, GetObjects(), ignoredNames);
        if (previous && previous != objectUnderMouse)
        {
            // Leave goes out before enter: moving from one object straight to another sends both,
            // moving to an empty place only the leave. The member already holds the new object
            // during both calls.
            Call("OnObjectMouseLeave", previous);
            if (objectUnderMouse)
                Call("OnObjectMouseEnter", objectUnderMouse);
        }
        else if (!previous && objectUnderMouse)
            Call("OnObjectMouseEnter", objectUnderMouse);
        lastMouseX = x;
        lastMouseY = y;
    }
    if (objectUnderMouse)
    {
        // A press wins when one frame reports both. With nothing under the mouse neither is sent.
        if (hge->Input_KeyDown(HGEK_LBUTTON))
            Call("OnObjectMouseDown", objectUnderMouse);
        else if (hge->Input_KeyUp(HGEK_LBUTTON))
            Call("OnObjectMouseUp", objectUnderMouse);
    }
}

void CScriptedGameScreen::OnGainFocus()
{
    Corvane::CGameScreen::OnGainFocus();
    Call("OnGainFocus");
}

void CScriptedGameScreen::OnLostFocus()
{
    Corvane::CGameScreen::OnLostFocus();
    Call("OnLostFocus");
}

void CScriptedGameScreen::ButtonPress(const std::string& buttonName)
{
    Call("OnButtonPress", buttonName);
}

void CScriptedGameScreen::OnButtonPress(const std::string& buttonName)
{
    // Going through the virtual ButtonPress gives both entry points the same script event, and an
    // override of ButtonPress serves both.
    ButtonPress(buttonName);
}

void CScriptedGameScreen::OnButtonDepress(const std::string& buttonName)
{
    Call("OnButtonDepress", buttonName);
}

void CScriptedGameScreen::OnButtonMouseEnter(const std::string& buttonName)
{
    Call("OnButtonMouseEnter", buttonName);
}

void CScriptedGameScreen::OnButtonMouseLeave(const std::string& buttonName)
{
    Call("OnButtonMouseLeave", buttonName);
}

void CScriptedGameScreen::OnListboxClicked(const std::string& first, const std::string& second)
{
    Call("OnListboxClicked", first, second);
}

CScriptedGameScreen* CreateScriptedScreen(const std::string& scriptFile, const std::string& className)
{
    return new CScriptedGameScreen(scriptFile, className);
}

bool RegisterScriptedGameScreenScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<Corvane::CGameScreen>(
            L, "CScriptedGameScreen is not registered: CGameScreen is not registered yet."))
        return false;
    using namespace luabind;
    // The factory is bound without an adopt policy, so Lua does not own the screen it returns.
    module(L)[class_<CScriptedGameScreen, Corvane::CGameScreen>("CScriptedGameScreen")
                  .def("GetObjectUnderMouse", &CScriptedGameScreen::GetObjectUnderMouse)
                  .def("IgnoreOnTestPoint", &CScriptedGameScreen::IgnoreOnTestPoint)
                  .def("DoNotIgnoreOnTestPoint", &CScriptedGameScreen::DoNotIgnoreOnTestPoint)
                  .def("GetScriptFileName", &CScriptedGameScreen::GetScriptFileName)
                  .def("GetScreenClassName", &CScriptedGameScreen::GetScreenClassName)
                  .def("GetAssociatedLuaObject", &CScriptedGameScreen::GetAssociatedLuaObject),
              def("CreateScriptedScreen", &CreateScriptedScreen)];
    return true;
}
