#include "Corvane/GUI/GUIControl.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/GUI/MouseStateMachine.h"
#include "platform/hge/hge.h"

#include <algorithm>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{
std::vector<CGUIControl*>& Registry()
{
    // Built on first use, so a control made during static initialisation finds a ready list.
    static std::vector<CGUIControl*> controls;
    return controls;
}
} // namespace

CGUIControl::CGUIControl()
{
    Registry().push_back(this);
}

CGUIControl::~CGUIControl()
{
    std::vector<CGUIControl*>& controls = Registry();
    auto it = std::find(controls.begin(), controls.end(), this);
    if (it != controls.end())
        controls.erase(it);
}

const std::vector<CGUIControl*>& CGUIControl::GetRegistry()
{
    return Registry();
}

void CGUIControl::Update(float)
{
    HGE* hge = engine ? engine->GetHge() : nullptr;
    // Input_KeyDown reports the moment of pressing, so a held key fires once. The default of -1
    // means no key, and the mouse need not be over the control.
    if (hge && keyEquivalent > 0 && hge->Input_KeyDown(keyEquivalent))
        PerformAction();
    UpdateMouseState();
}

void CGUIControl::OnMove()
{
    CEntity::OnMove();
    // A centre at 400 with a width of 100 puts the left edge at 350.
    rect.x = GetScrX() - rect.width / 2;
    rect.y = GetScrY() - rect.height / 2;
}

void CGUIControl::OnMouseButton(bool down)
{
    // The press must have begun on this control and the mouse must still be on it: dragging off
    // clears hovered before the release arrives, so no action fires.
    if (!down && pressed && hovered)
        PerformAction();
}

void CGUIControl::OnMouseOver(bool) {}
void CGUIControl::OnRightMouseButton(bool) {}

bool CGUIControl::TestPoint(float px, float py)
{
    // Both edges are inside, but a rectangle without area holds no point: a
    // control of zero size (a button's title, a label) must not take the
    // mouse from the control beneath it.
    if (rect.width == 0.0f || rect.height == 0.0f)
        return false;
    return rect.x <= px && px <= rect.x + rect.width && rect.y <= py && py <= rect.y + rect.height;
}

void CGUIControl::SetRect(float rx, float ry, float width, float height)
{
    rect = SRect(rx, ry, width, height);
}

void CGUIControl::SetAction(const std::string& name, const luabind::object& object)
{
    action = name;
    actionObject = object;
}

void CGUIControl::SetAttribute(const std::string& name, float value)
{
    attributes.emplace(name, value);
}

void CGUIControl::SetAttribute(const std::string& name, const std::string& value)
{
    attributes.emplace(name, value);
}

void CGUIControl::GetAttribute(const std::string& name, std::string& out) const
{
    auto it = attributes.find(name);
    if (it == attributes.end())
        return;
    try
    {
        // The assignment follows a successful cast, so `out` keeps its text when the type differs.
        out = std::any_cast<std::string>(it->second);
    }
    catch (const std::bad_any_cast& e)
    {
        CHtmlLog::GetInstance().Error(e.what());
        throw;
    }
}

void CGUIControl::PerformAction()
{
    if (!enabled)
        return;
    // Comes before the test for an empty action, so a control with only a sound still plays it.
    if (!actionSound.empty() && engine && engine->GetAudioManager())
        engine->GetAudioManager()->PlaySound(actionSound, false);
    if (action.empty())
        return;
    if (!CScriptManager::IsNil(actionObject))
        CScriptManager::GetInstance().CallMethod(actionObject, action.c_str());
    else
        CScriptManager::GetInstance().CallFunction(action.c_str());
}

void CGUIControl::UpdateMouseState()
{
    // Covered controls are told at once; a press lasts while the button is held.
    static constexpr SMouseRules rules{true, true, true};
    CMouseStateMachine<CGUIControl>::Update(*this, Registry(), engine ? engine->GetHge() : nullptr,
                                            engine ? engine->mouseX : 0.0f, engine ? engine->mouseY : 0.0f,
                                            rules);
}

bool RegisterGUIControlScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "GUIControl is not registered: its base CEntity is not registered yet."))
        return false;
    using namespace luabind;
    // RefCounter goes first because GUIControl names it as a base. The casts pick one overload
    // each, as a bare member name would be ambiguous.
    module(L)[class_<CRefCounter>("RefCounter"),
              class_<CGUIControl, bases<OrvexFramework::CEntity, CRefCounter>>("GUIControl")
                  .def("SetRect", &CGUIControl::SetRect)
                  .def("GetTag", &CGUIControl::GetTag)
                  .def("SetTag", &CGUIControl::SetTag)
                  .def("SetAction",
                       static_cast<void (CGUIControl::*)(const std::string&)>(&CGUIControl::SetAction))
                  .def("SetAction", static_cast<void (CGUIControl::*)(const std::string&, const object&)>(
                                        &CGUIControl::SetAction))
                  .def("IsEnabled", &CGUIControl::IsEnabled)
                  .def("SetEnabled", &CGUIControl::SetEnabled)
                  .def("SetActionSound", &CGUIControl::SetActionSound)
                  .def("SetAttribute", static_cast<void (CGUIControl::*)(const std::string&, float)>(
                                           &CGUIControl::SetAttribute))
                  .def("SetAttribute",
                       static_cast<void (CGUIControl::*)(const std::string&, const std::string&)>(
                           &CGUIControl::SetAttribute))
                  .def("GetKeyEquivalent", &CGUIControl::GetKeyEquivalent)
                  .def("SetKeyEquivalent", &CGUIControl::SetKeyEquivalent)];
    return true;
}

} // namespace Corvane
