// The per-frame hover and press state machine of the two mouse-driven bases,
// CGUIControl and the older CGUIEntity. Each live one of a kind under the
// mouse looks for another of its kind that covers it (a higher layer, or the
// same layer and a higher screen depth; paused and invisible ones do not
// count): the top one is hovered and takes the presses, a covered one stops
// being hovered and its press states wait. The two bases differ in three
// rules, which they hand in.
#pragma once

#include "platform/hge/hge.h"

#include <cstddef>
#include <vector>

namespace Corvane
{

struct SMouseRules
{
    // The top one tells each one it covers that the mouse left it (CGUIControl).
    bool unhoverCovered;
    // A held button is pressed once until its release; otherwise every
    // key-down event while on top presses again.
    bool pressOnce;
    // A press also ends when the button is no longer held, or without a
    // platform; otherwise only a key-up event ends it.
    bool releaseWhenNotHeld;
};

// T befriends the machine: it keeps T's hovered, pressed and rightPressed flags
// and calls T's hooks.
template <class T>
class CMouseStateMachine
{
public:
    // One frame of `self`, a T among the live ones of `registry` (walked by
    // index: a hook may make or end some). A flag is cleared after its hook, so
    // an OnMouseButton(false) still sees pressed.
    static void Update(T& self, const std::vector<T*>& registry, HGE* hge, float mx, float my,
                       const SMouseRules& rules);
};

template <class T>
void CMouseStateMachine<T>::Update(T& self, const std::vector<T*>& registry, HGE* hge, float mx, float my,
                                   const SMouseRules& rules)
{
    if (!self.TestPoint(mx, my))
    {
        if (self.hovered)
        {
            self.OnMouseOver(false);
            self.hovered = false;
        }
    }
    else
    {
        for (size_t i = 0; i < registry.size(); ++i)
        {
            T* k = registry[i];
            if (k == &self || !k->TestPoint(mx, my) || k->IsPaused() || !k->IsVisible())
                continue;
            const float myLayer = self.GetLayer();
            const float theirLayer = k->GetLayer();
            if (myLayer < theirLayer || (myLayer == theirLayer && self.GetScrZ() < k->GetScrZ()))
            {
                if (self.hovered)
                {
                    self.OnMouseOver(false);
                    self.hovered = false;
                }
                return;
            }
            if (rules.unhoverCovered)
            {
                k->OnMouseOver(false);
                k->hovered = false;
            }
        }
        if (!self.hovered)
        {
            self.OnMouseOver(true);
            self.hovered = true;
        }
        if (hge && !(rules.pressOnce && self.pressed) && hge->Input_KeyDown(HGEK_LBUTTON))
        {
            self.OnMouseButton(true);
            self.pressed = true;
        }
        if (hge && !(rules.pressOnce && self.rightPressed) && hge->Input_KeyDown(HGEK_RBUTTON))
        {
            self.OnRightMouseButton(true);
            self.rightPressed = true;
        }
    }

    const auto released = [&](int key)
    {
        if (rules.releaseWhenNotHeld)
            return !hge || hge->Input_KeyUp(key) || !hge->Input_GetKeyState(key);
        return hge && hge->Input_KeyUp(key);
    };
    if (self.pressed && released(HGEK_LBUTTON))
    {
        self.OnMouseButton(false);
        self.pressed = false;
    }
    if (self.rightPressed && released(HGEK_RBUTTON))
    {
        self.OnRightMouseButton(false);
        self.rightPressed = false;
    }
}

} // namespace Corvane
