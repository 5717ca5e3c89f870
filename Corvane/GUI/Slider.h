// A value between 0 and 1 set by dragging a knob along a bar, drawn in the
// control rectangle from whole-texture animations: the bar, the part of the bar
// before the knob, the knob, and an optional strip of digit pictures drawn on
// the knob. The control's action reports a new value (every frame of a drag
// when continuous, else once when the knob is let go).
#pragma once

#include "Corvane/Core/Point.h"
#include "Corvane/GUI/GUIControl.h"

#include <cstdint>
#include <string>

namespace Corvane
{

class CAnimation;

class CSlider : public CGUIControl
{
public:
    CSlider();
    ~CSlider() override;
    CSlider(const CSlider&) = delete;
    CSlider& operator=(const CSlider&) = delete;

    void Update(float dt) override;
    void Render() override;
    void OnMouseButton(bool down) override;

    // Stored as given: no clamping and no action.
    float GetValue() const { return value; }
    void SetValue(float v) { value = v; }
    int32_t GetKnobSize() const { return knobSize; }
    void SetKnobSize(int32_t size) { knobSize = size; }
    bool IsContinuous() const { return continuous; }
    void SetContinuous(bool v) { continuous = v; }
    bool IsDragging() const { return dragging; }
    bool IsHorizontal() const { return horizontal; }
    void SetHorizontal(bool v) { horizontal = v; }

    // Each replaces its picture with a one-frame animation over the whole texture.
    void SetBackgroundTexture(const std::string& name);
    void SetFillTexture(const std::string& name);
    void SetKnobTexture(const std::string& name);
    // Ten frames of w x h, read along the texture from its top-left corner.
    void SetNumbersTexture(const std::string& name, float w, float h);
    CAnimation* GetNumbersAnimation() const { return numbers; }

    // What the knob shows: the value under the mouse during a drag that is not
    // continuous, else the value.
    float GetShownValue() const;
    SPoint GetKnobCentre() const;
    // The value under the mouse, clamped to 0..1; continuous sliders take it
    // and fire their action.
    void Drag();

private:
    bool horizontal = true;
    bool continuous = true;
    bool dragging = false;
    float value = 0.0f;
    float dragValue = 0.0f;
    int32_t knobSize = 5;
    CAnimation* background = nullptr;
    CAnimation* fill = nullptr;
    CAnimation* knob = nullptr;
    CAnimation* numbers = nullptr;
};

// A new slider, handed to the entity manager.
CSlider* CreateSlider();

// Registers "Slider" and CreateSlider; needs "GUIControl" registered first.
bool RegisterSliderScript();

} // namespace Corvane
