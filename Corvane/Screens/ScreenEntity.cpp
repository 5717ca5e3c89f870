/*
 * Runs a screen's fades as a small state machine. ScreenShow and ScreenHide just set the flags and
 * start or stop the children; Update then moves the opacity a step per call and ends the fade. The
 * two flags exclude each other, because each of these methods sets one and clears the other.
 * ScreenDestroy is a ScreenHide with a mark that makes the end of the fade destroy the screen
 * instead of pausing it.
 */
#include "Corvane/Screens/ScreenEntity.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/MovieEntity.h"

#include <vector>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{
// A copy, so a hook that attaches or detaches children does not disturb the walk.
template <class F>
void ForEachChild(const OrvexFramework::CEntity& parent, F&& f)
{
    // The copy holds bare pointers: a hook may detach a child, but must not delete one the walk
    // has yet to reach.
    const std::vector<OrvexFramework::CEntity*> children = parent.GetChildren();
    for (OrvexFramework::CEntity* child : children)
        f(*child);
}
} // namespace

CScreenEntity::CScreenEntity(const std::string& screenName)
{
    SetName(screenName);
}

CScreenEntity::~CScreenEntity() = default;

void CScreenEntity::Update(float dt)
{
    float s = GetParent() ? GetParent()->GetScrOpacity() * GetOpacity() : GetOpacity();
    if (fadingIn)
    {
        // Without a parent, opacity 0.5, a multiplier of 2 and a dt of 0.1 give 0.7; the fade ends
        // on the step that reaches 1. A multiplier of 0 would never end it.
        s += fadeSpeedMultiplier * dt;
        SetOpacity(s);
        if (s >= 1.0f)
            fadingIn = false;
    }
    if (fadingOut)
    {
        s -= fadeSpeedMultiplier * dt;
        SetOpacity(s);
        if (s <= 0.0f)
        {
            fadingOut = false;
            // The screen stays visible and unpaused until this point; ScreenHide itself changes
            // neither.
            CEntity::Hide();
            if (destroyWhenHidden)
                Destroy();
            else
                paused = true;
        }
    }
}

void CScreenEntity::Stop()
{
    paused = true;
    // Other children are left alone here, whereas ScreenHide stops all direct children. The fade
    // flags keep their values.
    ForEachChild(*this,
                 [](OrvexFramework::CEntity& child)
                 {
                     if (OrvexFramework::CMovieEntity::IsMovieEntity(&child))
                         child.Stop();
                 });
}

void CScreenEntity::Go()
{
    paused = false;
    ForEachChild(*this,
                 [](OrvexFramework::CEntity& child)
                 {
                     if (OrvexFramework::CMovieEntity::IsMovieEntity(&child))
                         child.Go();
                 });
}

void CScreenEntity::OnGainFocus()
{
    hasFocus = true;
}

void CScreenEntity::OnLostFocus()
{
    hasFocus = false;
}

void CScreenEntity::ScreenDestroy()
{
    // The mark is not cleared again: a ScreenShow in mid-fade brings the screen back, but its next
    // completed fade-out still destroys it.
    destroyWhenHidden = true;
    ScreenHide();
}

void CScreenEntity::ButtonPress(const std::string&) {}

void CScreenEntity::ScreenShow()
{
    fadingIn = true;
    fadingOut = false;
    // Named with its class on purpose: CScreenEx::Show calls ScreenShow, so a virtual Show here
    // would recurse without end.
    CEntity::Show();
    paused = false;
    ForEachChild(*this, [](OrvexFramework::CEntity& child) { child.Go(); });
}

void CScreenEntity::ScreenHide()
{
    fadingOut = true;
    fadingIn = false;
    ForEachChild(*this, [](OrvexFramework::CEntity& child) { child.Stop(); });
}

bool RegisterScreenEntityScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CGUIControl>(
            L, "ScreenEntity is not registered: its base GUIControl is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CScreenEntity, CGUIControl>("ScreenEntity")
                  .def("ScreenDestroy", &CScreenEntity::ScreenDestroy)
                  .def("ScreenHide", &CScreenEntity::ScreenHide)
                  .def("ScreenShow", &CScreenEntity::ScreenShow)
                  .def("Hide", &OrvexFramework::CEntity::Hide)
                  .def("GetName", &OrvexFramework::CEntity::GetName)
                  .def("ButtonPress", &CScreenEntity::ButtonPress)
                  .def("GetFadeSpeedMultiplier", &CScreenEntity::GetFadeSpeedMultiplier)
                  .def("SetFadeSpeedMultiplier", &CScreenEntity::SetFadeSpeedMultiplier)
                  .def("IsDestroy", &CScreenEntity::IsDestroy)];
    return true;
}

} // namespace Corvane
