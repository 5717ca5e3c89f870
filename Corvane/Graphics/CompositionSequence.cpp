/*
 * Runs a timeline over a list of shared elements and draws them as one picture. Update counts down
 * a start delay, moves the clock, handles cycling, the end and the stop point, and then passes the
 * speed-scaled time step to the elements. Render works out one opacity and draws the elements
 * inside a render scope. Parent links are registered by name and wait until Play, Update or Render
 * looks them up. A sequence can hold other sequences, so rewinding, jumping in time, dirty
 * transforms and drawing pass down through virtual calls. The clock moves only after SetDuration
 * has been called.
 */
#include "Corvane/Graphics/CompositionSequence.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/AnimationEffectorEx.h"
#include "Corvane/Graphics/RenderContext.h"

#include <luabind/detail/class_registry.hpp>

#include <algorithm>

namespace Corvane
{

CCompositionSequence::CCompositionSequence() : CCompositionElement(nullptr), m_pendingParents(11)
{
    paused = true;
}

CCompositionSequence::~CCompositionSequence()
{
    // Another sequence may share these elements and live on, so their counts must drop here.
    for (const std::shared_ptr<CCompositionElement>& e : m_elements)
        --e->m_sequenceCount;
    std::vector<std::shared_ptr<CCompositionElement>> released;
    // The member list is emptied before the elements are freed, so an element destructor that
    // reaches back into this sequence finds no entries.
    released.swap(m_elements);
    released.clear();
    m_pendingParents.clear();
    m_endActionObject = luabind::object();
}

// Leaves the delay and the stop point alone, which lets PlayWithDelay arm its delay before calling
// this.
void CCompositionSequence::Play()
{
    ResolvePendingParents();
    RaiseElementDurations();
    RewindToEdge(false);
    Go();
}

// Update takes the delay from the unscaled dt, and the frame that uses it up goes on with its
// whole dt. A delay of 0.5 with steps of 0.2 leaves 0.3, 0.1 and then -0.1, so the third update
// already moves the timeline by 0.2 at speed 1.
void CCompositionSequence::PlayWithDelay(float delay)
{
    m_delayRemaining = delay;
    m_delayActive = true;
    Play();
}

// A stop point above the duration is not reached while the clock runs, because Update tests for
// the end first.
void CCompositionSequence::PlayFrom(float start, float stopPoint)
{
    m_currentTime = start;
    m_stopPoint = stopPoint;
    m_frozen = false;
    SetCurrentTime(m_currentTime);
    Go();
}

void CCompositionSequence::PlayFrom(float start)
{
    PlayFrom(start, -1.0f);
}

void CCompositionSequence::Pause()
{
    m_frozen = true;
}

void CCompositionSequence::Resume()
{
    if (m_frozen)
        m_frozen = false;
    else
        Play();
}

// The recursion ends because AddElement refuses any sequence that would close a loop.
bool CCompositionSequence::Contains(const CCompositionElement* element) const
{
    for (const std::shared_ptr<CCompositionElement>& e : m_elements)
    {
        if (e.get() == element)
            return true;
        if (const auto* inner = dynamic_cast<const CCompositionSequence*>(e.get());
            inner && inner->Contains(element))
            return true;
    }
    return false;
}

bool CCompositionSequence::AddElement(CCompositionElement* element)
{
    if (!element)
    {
        CHtmlLog::GetInstance().Warning("CompositionSequence: AddElement without an element");
        return false;
    }
    const auto* inner = dynamic_cast<const CCompositionSequence*>(element);
    if (element == this || (inner && inner->Contains(this)))
    {
        CHtmlLog::GetInstance().Warning("CompositionSequence: a sequence cannot contain itself (\"" +
                                        GetName() + "\")");
        return false;
    }
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
    {
        const auto& owned = manager->GetEntities();
        // An element taken from the pending list is free to be added. Only one that was not
        // pending is looked up among the owned entities, since ownership by both the manager and a
        // shared_ptr would free it twice.
        if (!manager->RemovePendingEntity(element) &&
            std::find(owned.begin(), owned.end(), element) != owned.end())
        {
            CHtmlLog::GetInstance().Warning("CompositionSequence: \"" + element->GetName() +
                                            "\" belongs to the entity manager and is not added");
            return false;
        }
    }
    // An element already held elsewhere must share that owner's reference count; a second,
    // separate shared_ptr would delete it twice. A fresh raw pointer has no owner yet and gets its
    // first one here.
    std::shared_ptr<CCompositionElement> held = element->weak_from_this().lock();
    if (!held)
        held.reset(element);
    ++element->m_sequenceCount;
    m_elements.push_back(std::move(held));
    return true;
}

void CCompositionSequence::RemoveElement(CCompositionElement* element)
{
    if (!element)
        return;
    const auto held = [element](const std::shared_ptr<CCompositionElement>& e) { return e.get() == element; };
    const auto count = std::count_if(m_elements.begin(), m_elements.end(), held);
    if (count == 0)
        return;
    // The same element can be in the list more than once, and each entry was counted. Added twice,
    // it loses 2 here and both entries go.
    element->m_sequenceCount -= int(count);
    // The last entry may delete the element: nothing touches it afterwards.
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(), held), m_elements.end());
}

void CCompositionSequence::RegisterParentInfo(const std::string& child, const std::string& parent)
{
    if (child.empty() || parent.empty() || child == parent)
        return;
    // The child is the key, so a later registration for the same child replaces the earlier one.
    m_pendingParents[child] = parent;
}

// Searches this list only, not nested sequences; with duplicate names the first in draw order
// wins.
CCompositionElement* CCompositionSequence::GetElementByName(const std::string& name) const
{
    for (const std::shared_ptr<CCompositionElement>& e : m_elements)
    {
        if (e->GetName() == name)
            return e.get();
    }
    return nullptr;
}

void CCompositionSequence::SetDuration(float duration)
{
    m_duration = duration;
    // Without this flag Update leaves the clock still, so neither the end nor cycling is reached.
    m_running = true;
}

// Scales the step given to the elements, not the one for the sequence's own effector. Speeds
// multiply through nesting: 2 outside and 0.5 inside move the inner elements at normal rate.
void CCompositionSequence::SetSpeed(float speed)
{
    if (speed != m_speed)
    {
        m_speed = speed;
        m_speedSet = true;
    }
}

void CCompositionSequence::SetEndAction(const std::string& name)
{
    m_endAction = name;
}

void CCompositionSequence::SetEndAction(const std::string& name, const luabind::object& object)
{
    m_endAction = name;
    m_endActionObject = object;
}

// Only a true value is passed down; clearing the flag concerns this sequence alone.
void CCompositionSequence::SetTransformDirty(bool dirty)
{
    m_transformDirty = dirty;
    if (dirty)
    {
        for (const std::shared_ptr<CCompositionElement>& e : m_elements)
            e->SetTransformDirty(true);
    }
}

// Under a parent element only m_visible changes, which stops the timeline in Update and the
// drawing by a holding sequence. Otherwise the entity's flag is set and m_visible stays.
void CCompositionSequence::SetVisible(bool visible)
{
    if (m_parentElement)
        m_visible = visible;
    else
        CEntity::SetVisible(visible);
}

void CCompositionSequence::SetCurrentTime(float t)
{
    m_effector->SetCurrentTime(t);
    // A zero step applies the effector's new time without advancing it.
    CCompositionElement::Update(0.0f);
    m_effector->Go();
    for (size_t i = 0; i < m_elements.size(); ++i)
    {
        // Indexing and a local shared_ptr keep the loop valid if a call changes the list or drops
        // this element.
        const std::shared_ptr<CCompositionElement> e = m_elements[i];
        e->SetCurrentTime(t);
    }
    // The elements get t uncapped, but the clock stops at the duration: with t 1.5 and duration 1
    // it reads 1, and the next positive step ends the timeline.
    m_currentTime = std::min(t, m_duration);
}

void CCompositionSequence::RewindToEdge(bool toEnd)
{
    CCompositionElement::RewindToEdge(toEnd);
    for (size_t i = 0; i < m_elements.size(); ++i)
    {
        const std::shared_ptr<CCompositionElement> e = m_elements[i];
        e->RewindToEdge(toEnd);
    }
    m_currentTime = toEnd ? m_duration : 0.0f;
}

void CCompositionSequence::OnAttached()
{
    // Once only, and never for a sequence that another sequence owns.
    if (m_registered || m_sequenceCount > 0)
        return;
    m_registered = true;
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(this);
}

void CCompositionSequence::ResolvePendingParents()
{
    if (m_pendingParents.empty())
        return;
    for (const auto& link : m_pendingParents)
    {
        CCompositionElement* child = GetElementByName(link.first);
        CCompositionElement* parent = GetElementByName(link.second);
        if (child && parent)
            child->SetParentElement(parent);
    }
    // Links whose names were not found are dropped too, so both elements must be in the list
    // before the next Play, Update or Render.
    m_pendingParents.clear();
}

void CCompositionSequence::RaiseElementDurations()
{
    if (!m_running)
        return;
    for (const std::shared_ptr<CCompositionElement>& e : m_elements)
    {
        CAnimationEffectorEx* effector = e->GetEffector();
        // Times are only lengthened: with duration 1, an effector time of 0.4 becomes 1 and one of
        // 3 stays 3.
        effector->SetAnimationTime(std::max(effector->GetAnimationTime(), m_duration));
    }
}

void CCompositionSequence::CallEndAction()
{
    if (m_endAction.empty())
        return;
    // The action may change or clear the sequence's end action.
    const std::string action = m_endAction;
    if (m_endActionObject.is_valid())
    {
        // The copy keeps the object referenced during the call, even if the method sets another
        // end action.
        const luabind::object object = m_endActionObject;
        CScriptManager::GetInstance().CallMethod(object, action.c_str());
    }
    else
    {
        CScriptManager::GetInstance().CallFunction(action.c_str());
    }
}

void CCompositionSequence::ReleaseDestroyedElements()
{
    const auto destroyed = [](const std::shared_ptr<CCompositionElement>& e) { return !e->IsAlive(); };
    if (std::none_of(m_elements.begin(), m_elements.end(), destroyed))
        return;
    // Taken out first, released afterwards: a destructor that reaches back
    // into this sequence finds the list already whole.
    std::vector<std::shared_ptr<CCompositionElement>> gone;
    for (auto i = m_elements.begin(); i != m_elements.end();)
    {
        if (destroyed(*i))
        {
            // The count must drop before the move, which leaves this entry empty.
            --(*i)->m_sequenceCount;
            gone.push_back(std::move(*i));
            i = m_elements.erase(i);
        }
        else
        {
            ++i;
        }
    }
}

void CCompositionSequence::Update(float dt)
{
    ReleaseDestroyedElements();
    if (m_delayActive)
    {
        // Counted before the frozen test, so a delay also runs down while the sequence is paused.
        m_delayRemaining -= dt;
        if (m_delayRemaining > 0.0f)
            return;
        m_delayActive = false;
    }
    if (m_frozen)
        return;
    CCompositionElement::Update(dt);
    if (m_speedSet)
        dt *= m_speed;
    if (!m_visible)
        return;
    if (m_running)
    {
        m_currentTime += dt;
        // Reaching the duration exactly does not end the timeline; the clock must pass it.
        if (m_currentTime > m_duration)
        {
            if (m_cyclic)
            {
                for (size_t i = 0; i < m_elements.size(); ++i)
                {
                    const std::shared_ptr<CCompositionElement> e = m_elements[i];
                    e->RewindToEdge(false);
                }
                // The overshoot is dropped: at duration 1, a step of 0.1 from 0.95 restarts at 0,
                // not 0.05. The elements get no step in this frame, and a cyclic sequence does not
                // call its end action.
                m_currentTime = 0.0f;
                Go();
                return;
            }
            if (m_destroysOnEnd)
                Destroy();
            else
                Stop();
            CallEndAction();
            return;
        }
    }
    if (m_stopPoint != -1.0f && m_currentTime >= m_stopPoint)
    {
        // Cleared so that a later Resume does not freeze again at once, the clock being still at
        // or past the point. The elements still receive this frame's step below, so they match the
        // clock.
        m_stopPoint = -1.0f;
        m_frozen = true;
    }
    ResolvePendingParents();
    for (size_t i = 0; i < m_elements.size(); ++i)
    {
        const std::shared_ptr<CCompositionElement> e = m_elements[i];
        if (e->IsAlive() && !e->IsPaused())
            e->Update(dt);
    }
    // A nested sequence that ended and destroyed itself goes now, before it
    // is drawn again.
    ReleaseDestroyedElements();
}

void CCompositionSequence::Render()
{
    // A sequence held by another sequence is drawn by that one only.
    if (m_sequenceCount > 0 && !CCompositionRenderScope::IsActive())
        return;
    ResolvePendingParents();
    UpdateMatrices();
    // The stamp equals the frame number only if the matrices were recomputed in this frame, so the
    // elements must then recompute theirs as well.
    if (const CRenderContext* context = GetRenderContext(); context && m_stamp == context->GetFrameNumber())
    {
        for (const std::shared_ptr<CCompositionElement>& e : m_elements)
            e->SetTransformDirty(true);
    }
    const float f = m_opacityFactor;
    const OrvexFramework::CEntity* entityParent = GetParent();
    // Own factor times parent and own opacity: 0.5 * 0.8 * 0.5 gives 0.2. A nested sequence
    // receives this product as its own factor, so fading accumulates inwards.
    const float c = f * (entityParent ? entityParent->GetScrOpacity() * opacity : opacity);
    if (f < 0.01f || (m_considerParentOpacity && c < 0.01f))
        return;
    // Must exist before the loop, since elements draw only while a scope is active.
    CCompositionRenderScope scope;
    BeginClip();
    for (size_t i = 0; i < m_elements.size(); ++i)
    {
        const std::shared_ptr<CCompositionElement> e = m_elements[i];
        if (!e->m_visible || !e->IsAlive())
            continue;
        if (m_considerParentOpacity)
            e->m_opacityFactor = c;
        if (m_blendColorSet)
            e->SetBlendColor(m_blendColor);
        e->Render();
    }
    if (IsClippingEnabled())
        EndClip();
}

CCompositionSequence* CreateCompositionSequence()
{
    return new CCompositionSequence();
}

namespace
{

// These free functions give each overload its own name for the binding and spell out which one it
// calls.
void PlayFromTo(CCompositionSequence& s, float start, float stopPoint)
{
    s.PlayFrom(start, stopPoint);
}
void PlayFromOnly(CCompositionSequence& s, float start)
{
    s.PlayFrom(start);
}
void RewindToTime(CCompositionSequence& s, float t)
{
    s.SetCurrentTime(t);
}
void RewindToEdgeOf(CCompositionSequence& s, bool toEnd)
{
    s.RewindToEdge(toEnd);
}
void AddElementTo(CCompositionSequence& s, CCompositionElement* element)
{
    (void)s.AddElement(element);
}
void SetEndFunction(CCompositionSequence& s, const std::string& name)
{
    s.SetEndAction(name);
}
void SetEndMethod(CCompositionSequence& s, const std::string& name, const luabind::object& object)
{
    s.SetEndAction(name, object);
}

} // namespace

bool CCompositionSequence::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // luabind needs the base class registered before a class derived from it.
    if (!Corvane::ScriptBasesRegistered<CCompositionElement>(
            L, "CompositionSequence is not registered: its base CompositionElement is not registered yet."))
        return false;
    using namespace luabind;
    // Scripts see overloads under one name: PlayFrom and SetEndAction differ by argument count,
    // Rewind by number or boolean.
    module(L)[class_<CCompositionSequence, CCompositionElement>("CompositionSequence")
                  .def("Play", &CCompositionSequence::Play)
                  .def("PlayWithDelay", &CCompositionSequence::PlayWithDelay)
                  .def("PlayFrom", &PlayFromTo)
                  .def("PlayFrom", &PlayFromOnly)
                  .def("AddElement", &AddElementTo)
                  .def("RemoveElement", &CCompositionSequence::RemoveElement)
                  .def("RegisterParentInfo", &CCompositionSequence::RegisterParentInfo)
                  .def("GetDuration", &CCompositionSequence::GetDuration)
                  .def("SetDuration", &CCompositionSequence::SetDuration)
                  .def("GetSpeed", &CCompositionSequence::GetSpeed)
                  .def("SetSpeed", &CCompositionSequence::SetSpeed)
                  .def("IsCyclic", &CCompositionSequence::IsCyclic)
                  .def("SetCyclic", &CCompositionSequence::SetCyclic)
                  .def("Rewind", &RewindToTime)
                  .def("Rewind", &RewindToEdgeOf)
                  .def("IsDestroysOnEnd", &CCompositionSequence::IsDestroysOnEnd)
                  .def("SetDestroysOnEnd", &CCompositionSequence::SetDestroysOnEnd)
                  .def("Pause", &CCompositionSequence::Pause)
                  .def("Resume", &CCompositionSequence::Resume)
                  .def("SetConsiderParentOpacity", &CCompositionSequence::SetConsiderParentOpacity)
                  .def("GetCurrentTime", &CCompositionSequence::GetCurrentTime)
                  .def("SetEndAction", &SetEndFunction)
                  .def("SetEndAction", &SetEndMethod)
                  .def("GetElementByName", &CCompositionSequence::GetElementByName),
              def("CreateCompositionSequence", &CreateCompositionSequence)];
    return true;
}

} // namespace Corvane
