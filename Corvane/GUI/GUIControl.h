// The base of everything on screen that takes the mouse: a screen rectangle
// centred on the entity's screen position, an enabled flag, the per-frame
// hover and press state machine shared by every live control (where controls
// overlap only the top one is hovered), an action fired by a click or a key,
// a tag and named attributes for scripts and derived classes.
#pragma once

#include "Corvane/Core/Entity.h"
#include "Corvane/Core/Rect.h"
#include "Corvane/Resources/RefCounter.h"

#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <luabind/object.hpp>

namespace Corvane
{

class CGUIControl : public OrvexFramework::CEntity, public CRefCounter
{
public:
    CGUIControl();
    ~CGUIControl() override;

    void Update(float dt) override;
    void OnMove() override;

    // Hooks the GUI classes add after the entity's.
    virtual void OnMouseButton(bool down);
    virtual void OnMouseOver(bool over);
    virtual void OnRightMouseButton(bool down);
    // Inside the rectangle, edges included; never for a rectangle of zero width or height.
    virtual bool TestPoint(float x, float y);

    // Stored as given; the next OnMove centres x and y on the screen position.
    void SetRect(float x, float y, float width, float height);
    SRect GetRect() const { return rect; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool v) { enabled = v; }
    int32_t GetTag() const { return tag; }
    void SetTag(int32_t v) { tag = v; }
    void SetAction(const std::string& name) { action = name; }
    void SetAction(const std::string& name, const luabind::object& object);
    const std::string& GetAction() const { return action; }
    void SetActionSound(const std::string& name) { actionSound = name; }
    int32_t GetKeyEquivalent() const { return keyEquivalent; }
    void SetKeyEquivalent(int32_t key) { keyEquivalent = key; }
    bool IsHovered() const { return hovered; }
    bool IsPressed() const { return pressed; }

    // The first value stored under a name stays; later calls change nothing.
    void SetAttribute(const std::string& name, float value);
    void SetAttribute(const std::string& name, const std::string& value);
    // A text attribute into `out`; a missing one leaves `out` alone. Any other
    // type is logged as an error and the type error reaches the caller.
    void GetAttribute(const std::string& name, std::string& out) const;

    // The sound, then the script function (or the method of the script object).
    void PerformAction();
    // Hover arbitration and press/release edges for this frame.
    void UpdateMouseState();

    // Every live control, in the order they were made.
    static const std::vector<CGUIControl*>& GetRegistry();

protected:
    template <class>
    friend class CMouseStateMachine;

    std::unordered_map<std::string, std::any> attributes;
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool rightPressed = false;
    std::string action;
    luabind::object actionObject;
    std::string actionSound;
    int32_t tag = -1;
    int32_t keyEquivalent = -1;
    SRect rect;
};

// Registers "RefCounter" and "GUIControl"; needs "CEntity" registered first.
bool RegisterGUIControlScript();

} // namespace Corvane
