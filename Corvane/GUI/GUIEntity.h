// The older base of mouse-driven entities, beside CGUIControl: a screen
// rectangle centred on the entity's position and a hover and press state
// machine of its own. GUI entities arbitrate only among themselves, so a GUI
// entity and a GUI control under the mouse can both be hovered.
#pragma once

#include "Corvane/Core/Entity.h"
#include "platform/helpers/hgeRect.h"

#include <vector>

namespace Corvane
{
template <class>
class CMouseStateMachine;
}

namespace OrvexFramework
{

class CGUIEntity : public CEntity
{
public:
    CGUIEntity();
    ~CGUIEntity() override;
    CGUIEntity(const CGUIEntity&) = delete;
    CGUIEntity& operator=(const CGUIEntity&) = delete;

    void Update(float dt) override;
    void OnMove() override;

    // Hooks added after the entity's (hover first, then the buttons).
    virtual void OnMouseOver(bool over);
    virtual void OnMouseButton(bool down);
    virtual void OnRightMouseButton(bool down);
    // Left and top edges inside, right and bottom edges outside.
    virtual bool TestPoint(float x, float y);

    // Hover arbitration among the GUI entities and the press edges of this frame.
    void UpdateMouseState();

    const hgeRect& GetRect() const { return rect; }
    bool IsHovered() const { return hovered; }
    bool IsPressed() const { return pressed; }

    // Every live GUI entity, in the order they were made.
    static const std::vector<CGUIEntity*>& GetRegistry();

protected:
    template <class>
    friend class Corvane::CMouseStateMachine;

    hgeRect rect;
    bool hovered = false;
    bool pressed = false;
    bool rightPressed = false;
};

} // namespace OrvexFramework
