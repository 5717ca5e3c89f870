// A composition: an element without a picture that owns a list of elements,
// runs a timeline over them (duration, speed, start delay, stop point,
// cycling), draws them in list order inside its clip rectangle, and at the
// end of the timeline destroys or stops itself and calls a script action.
// It joins the entity manager the first time it is attached to a parent.
#pragma once

#include "Corvane/Graphics/CompositionElement.h"
#include "Corvane/Graphics/RenderClipper.h"

#include <luabind/object.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane
{

class CCompositionSequence : public CCompositionElement, public CRenderClipper
{
public:
    CCompositionSequence();
    ~CCompositionSequence() override;

    void Update(float dt) override;
    void Render() override;
    void OnAttached() override;
    void SetTransformDirty(bool dirty) override;
    void SetVisible(bool visible) override;
    void SetCurrentTime(float t) override;
    void RewindToEdge(bool toEnd) override;

    // From the start: links resolved, elements rewound, running.
    void Play();
    void PlayWithDelay(float delay);
    // Jumps to `start` and runs, freezing when the time reaches `stopPoint`
    // (-1: no stop point).
    void PlayFrom(float start, float stopPoint);
    void PlayFrom(float start);
    void Pause();
    // A paused sequence goes on; a running one starts again from the start.
    void Resume();

    // The sequence owns the element from now on (shared with any other
    // sequence holding it). Refused, and logged, for no element, for the
    // sequence itself or one that contains it, and for an element the entity
    // manager owns already; an element still waiting in the manager's
    // pending list is taken out of it.
    bool AddElement(CCompositionElement* element);
    void RemoveElement(CCompositionElement* element);
    // The element named `child` follows the one named `parent`, linked at the
    // next update or draw.
    void RegisterParentInfo(const std::string& child, const std::string& parent);
    CCompositionElement* GetElementByName(const std::string& name) const;
    // True when `element` is in this sequence or in a sequence within it.
    bool Contains(const CCompositionElement* element) const;

    void SetDuration(float duration);
    float GetDuration() const { return m_duration; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_speed; }
    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    bool IsCyclic() const { return m_cyclic; }
    void SetDestroysOnEnd(bool v) { m_destroysOnEnd = v; }
    bool IsDestroysOnEnd() const { return m_destroysOnEnd; }
    void SetConsiderParentOpacity(bool v) { m_considerParentOpacity = v; }
    float GetCurrentTime() const { return m_currentTime; }
    bool IsFrozen() const { return m_frozen; }
    bool IsRegistered() const { return m_registered; }

    // The global script function called at the end of the timeline, or the
    // method of that name of `object` (called with the object).
    void SetEndAction(const std::string& name);
    void SetEndAction(const std::string& name, const luabind::object& object);

    const std::vector<std::shared_ptr<CCompositionElement>>& GetElements() const { return m_elements; }

    // Registers "CompositionSequence" and CreateCompositionSequence; needs
    // "CompositionElement" registered first.
    static bool RegisterScriptClass();

private:
    void ResolvePendingParents();
    void RaiseElementDurations();
    void CallEndAction();
    // Elements destroyed since (a nested sequence at its end, or any element
    // a script destroyed) leave the list; the last holder frees them. The
    // entity manager never owns an element, so nothing else would.
    void ReleaseDestroyedElements();

    bool m_speedSet = false;
    bool m_running = false;
    bool m_cyclic = false;
    bool m_delayActive = false;
    bool m_destroysOnEnd = true;
    bool m_frozen = false;
    bool m_registered = false;
    bool m_considerParentOpacity = true;
    std::vector<std::shared_ptr<CCompositionElement>> m_elements;
    std::unordered_map<std::string, std::string> m_pendingParents;
    float m_duration = 1.0f;
    float m_currentTime = 0.0f;
    float m_speed = 1.0f;
    float m_delayRemaining = 0.0f;
    float m_stopPoint = -1.0f;
    std::string m_endAction;
    luabind::object m_endActionObject;
};

// A new sequence, paused; it joins the entity manager when first attached.
CCompositionSequence* CreateCompositionSequence();

} // namespace Corvane
