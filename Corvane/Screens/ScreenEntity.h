// The base of every screen: the parent of a screen's content, which fades
// itself in and out, can destroy itself once faded out, pauses its children
// while hidden and remembers whether it holds the input focus.
#pragma once

#include "Corvane/GUI/GUIControl.h"

#include <string>

namespace Corvane
{

class CScreenEntity : public CGUIControl
{
public:
    explicit CScreenEntity(const std::string& screenName);
    ~CScreenEntity() override;

    // The fades; a screen runs no key or mouse handling of its own.
    void Update(float dt) override;
    // Also stop and start the movies directly under the screen.
    void Stop() override;
    void Go() override;
    void OnGainFocus() override;
    void OnLostFocus() override;

    // Destroys the screen once it has faded out.
    virtual void ScreenDestroy();
    virtual void ButtonPress(const std::string& buttonName);
    virtual bool HasFocus() { return hasFocus; }

    // Fade in from the current opacity; the children run again.
    void ScreenShow();
    // Fade out, then hide and pause (or be destroyed, after ScreenDestroy).
    void ScreenHide();
    float GetFadeSpeedMultiplier() const { return fadeSpeedMultiplier; }
    void SetFadeSpeedMultiplier(float v) { fadeSpeedMultiplier = v; }
    bool IsDestroy() const { return destroyWhenHidden; }
    bool IsFadingIn() const { return fadingIn; }
    bool IsFadingOut() const { return fadingOut; }

protected:
    bool fadingOut = false;
    bool fadingIn = false;
    bool destroyWhenHidden = false;
    bool hasFocus = false;
    float fadeSpeedMultiplier = 1.0f; // opacity change per second
};

// Registers "ScreenEntity"; needs "GUIControl" registered first.
bool RegisterScreenEntityScript();

} // namespace Corvane
