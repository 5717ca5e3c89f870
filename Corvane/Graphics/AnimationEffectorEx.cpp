/*
 * Adds a start delay and a visibility window to the key-track effector and offers the result to
 * scripts. Update first uses up the delay while the clock stands still, then lets the base advance
 * the clock and shows or hides the target by where it stands. Going to either end applies the
 * window too. A global flag, raised by composition elements while they drive their effector,
 * decides how the target is told.
 */
#include "Corvane/Graphics/AnimationEffectorEx.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/CompositionElement.h"

#include <algorithm>

namespace Corvane
{

bool CompositionUpdateInProgress = false;

CAnimationEffectorEx::CAnimationEffectorEx() = default;

void CAnimationEffectorEx::Update(float dt)
{
    if (m_delayActive)
    {
        m_delayRemaining -= dt;
        if (m_delayRemaining > 0.0f)
            return;
        // The update that ends the delay passes its whole dt on: with 0.1 left and a dt of 0.3,
        // the clock advances by 0.3.
        m_delayActive = false;
    }
    CAnimationEffector::Update(dt);
    // Has to follow the base update, since it tests the clock that the update has just moved.
    ApplyVisibilityWindow();
}

void CAnimationEffectorEx::PlayAt(float delay)
{
    // Recorded before the target check, so a delay set on an unattached effector still holds back
    // its updates later.
    m_delayRemaining = delay;
    m_delayActive = true;
    if (!GetParent())
        return;
    SortKeys();
    if (m_mode & kBackwards)
        SetToFinish();
    else
        SetToStart();
    Go();
}

void CAnimationEffectorEx::SetLifeTime(float start, float end)
{
    m_windowActive = true;
    m_windowStart = start;
    m_windowEnd = end;
    // Lets the clock reach the end of the window: keys up to 1 and a window of [0, 3] give a
    // duration of 3.
    m_duration = std::max(m_duration, end);
}

void CAnimationEffectorEx::SetToStart()
{
    CAnimationEffector::SetToStart();
    ApplyVisibilityWindow();
}

void CAnimationEffectorEx::SetToFinish()
{
    CAnimationEffector::SetToFinish();
    ApplyVisibilityWindow();
}

void CAnimationEffectorEx::ApplyVisibilityWindow()
{
    OrvexFramework::CEntity* target = GetParent();
    if (!m_windowActive || !target)
        return;
    // Both ends count as inside, so a target whose window ends at the duration stays visible when
    // playback stops there.
    const bool inside = m_windowStart <= m_currentTime && m_currentTime <= m_windowEnd;
    if (CompositionUpdateInProgress)
    {
        if (auto* element = dynamic_cast<CCompositionElement*>(target))
        {
            element->SetVisible(inside);
            return;
        }
    }
    if (target->IsVisible() != inside)
        target->SetVisible(inside);
}

} // namespace Corvane

namespace Corvane
{

namespace
{

// The script class has no "CEntity" base, so the entity operations it offers
// are reached through these.
void EffectorAttachTo(CAnimationEffectorEx& e, OrvexFramework::CEntity* target)
{
    e.AttachTo(target);
}
void EffectorStop(CAnimationEffectorEx& e)
{
    e.Stop();
}
void EffectorGo(CAnimationEffectorEx& e)
{
    e.Go();
}
bool EffectorIsPaused(const CAnimationEffectorEx& e)
{
    return e.IsPaused();
}
void EffectorDestroy(CAnimationEffectorEx& e)
{
    e.Destroy();
}

} // namespace

bool CAnimationEffectorEx::RegisterScriptClass()
{
    using OrvexFramework::CAnimationEffector;
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    // luabind needs a base class registered before a class that names it, so the base comes first.
    // SetToStart and SetToFinish are bound in the derived forms, which apply the window.
    module(L)[class_<CAnimationEffector>("OrvexAnimationEffector")
                  .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime),
              class_<CAnimationEffectorEx, CAnimationEffector>("AnimationEffector")
                  .def(constructor<>())
                  .def("AttachTo", &EffectorAttachTo)
                  .def("SetMode", &CAnimationEffector::SetMode)
                  .def("SetKey", &CAnimationEffector::SetKey)
                  .def("Play", &CAnimationEffector::Play)
                  .def("Resume", &CAnimationEffector::Resume)
                  .def("Stop", &EffectorStop)
                  .def("Go", &EffectorGo)
                  .def("IsPaused", &EffectorIsPaused)
                  .def("Destroy", &EffectorDestroy)
                  .def("SetLifeTime", &CAnimationEffectorEx::SetLifeTime)
                  .def("GetAnimationTime", &CAnimationEffector::GetAnimationTime)
                  .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime)
                  .def("PlayAt", &CAnimationEffectorEx::PlayAt)
                  .def("SetToStart", &CAnimationEffectorEx::SetToStart)
                  .def("SetToFinish", &CAnimationEffectorEx::SetToFinish)
                  .def("EraseAllKeys", &CAnimationEffector::EraseAllKeys)
                  .def("SetCurrentTime", &CAnimationEffector::SetCurrentTime)
                  .def("IsSmoothMode", &CAnimationEffector::IsSmoothMode)
                  .def("SetSmoothMode", &CAnimationEffector::SetSmoothMode)
                  .def("IsDestroysOnEnd", &CAnimationEffector::IsDestroysOnEnd)
                  .def("SetDestroysOnEnd", &CAnimationEffector::SetDestroysOnEnd)];
    return true;
}

} // namespace Corvane
