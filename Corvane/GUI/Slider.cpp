/*
 * Turns the mouse position along a bar into a value from 0 to 1 and draws the bar, fill, knob and
 * digits from it. A press starts a drag, each Update during the drag recomputes dragValue, and the
 * release commits it and fires the action. Continuous sliders also commit and fire on each of
 * those updates. Drag and GetKnobCentre use the same geometry in opposite directions, so a change
 * to one must be matched in the other. The slider owns its four animations and deletes them.
 */
#include "Corvane/GUI/Slider.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/Mouse.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/GUI/ControlDrawing.h"
#include "Corvane/Graphics/Animation.h"
#include "platform/hge/hge.h"

#include <algorithm>
#include <cmath>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{

void Replace(CAnimation*& slot, CAnimation* animation)
{
    // The new animation was created before this call, so the old one lives until its replacement
    // exists. A null animation just empties the slot.
    delete slot;
    slot = animation;
}

} // namespace

CSlider::CSlider() = default;

CSlider::~CSlider()
{
    delete background;
    delete fill;
    delete knob;
    delete numbers;
}

void CSlider::Update(float dt)
{
    // Comes before the base update, so a release handled there commits the value for this frame's
    // mouse position.
    if (dragging)
        Drag();
    CGUIControl::Update(dt);
}

void CSlider::OnMouseButton(bool down)
{
    if (down)
    {
        dragging = true;
        // Starts from the current value, so the shown knob does not jump, and a release before any
        // Drag leaves the value unchanged.
        dragValue = value;
        return;
    }
    // A release without a drag changes nothing and fires no action.
    if (!dragging)
        return;
    // A drag ends wherever the button is let go.
    dragging = false;
    // Done in both modes, so a continuous slider fires its action once more on release.
    value = dragValue;
    PerformAction();
}

void CSlider::Drag()
{
    const SPoint mouse = GetMousePos(engine ? engine->GetHge() : nullptr);
    // The knob's centre follows the mouse and can travel the bar's length less one knob. With x
    // 10, width 105 and knob 5, mouse x 62.5 gives position 50 of travel 100, so 0.5.
    const float half = float(knobSize) / 2;
    const float position = horizontal ? mouse.x - rect.x - half : mouse.y - rect.y - half;
    const float travel = horizontal ? rect.width - float(knobSize) : rect.height - float(knobSize);
    // A bar no longer than its knob leaves no room to move: the start or the end.
    float t = travel > 0.0f ? position / travel : (position > 0.0f ? 1.0f : 0.0f);
    if (!(t >= 0.0f)) // also NaN
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    dragValue = t;
    if (continuous)
    {
        value = t;
        PerformAction();
    }
}

float CSlider::GetShownValue() const
{
    // Until the release, GetValue still returns the old value while the knob already follows the
    // mouse.
    return dragging && !continuous ? dragValue : value;
}

SPoint CSlider::GetKnobCentre() const
{
    // Reverses Drag: with x 10, width 105 and knob 5, a value of 0.5 puts the centre at 62.5.
    // SetValue does not clamp, so a value outside 0 to 1 puts the knob beyond its travel.
    const float v = GetShownValue();
    const float half = float(knobSize) / 2;
    if (horizontal)
        return SPoint(rect.x + half + (rect.width - float(knobSize)) * v, rect.y + rect.height / 2);
    return SPoint(rect.x + rect.width / 2, rect.y + half + (rect.height - float(knobSize)) * v);
}

void CSlider::Render()
{
    HGE* hge = engine ? engine->GetHge() : nullptr;
    const SPoint k = GetKnobCentre();
    const float o = GetScrOpacity();

    if (background)
        background->RenderStretch(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);

    if (fill)
    {
        CScopedSpriteColour colour(fill, WithOpacity(fill->GetColor(), o));
        if (hge)
        {
            // The fill picture is drawn whole and the clip area cuts it at the knob's centre, so
            // it is uncovered rather than stretched as the value grows.
            if (horizontal)
                hge->Gfx_SetClipping(TruncToInt32(rect.x), TruncToInt32(rect.y), TruncToInt32(k.x - rect.x),
                                     TruncToInt32(rect.height));
            else
                hge->Gfx_SetClipping(TruncToInt32(rect.x), TruncToInt32(rect.y), TruncToInt32(rect.width),
                                     TruncToInt32(k.y - rect.y));
        }
        fill->Render(rect.x + rect.width / 2, rect.y + rect.height / 2);
        // All zeros restore full-screen clipping in HGE; otherwise the knob and later drawing
        // would stay cut.
        if (hge)
            hge->Gfx_SetClipping(0, 0, 0, 0);
    }

    if (knob)
    {
        CScopedSpriteColour colour(knob, WithOpacity(knob->GetColor(), o));
        knob->Render(k.x, k.y);
    }

    if (numbers)
    {
        const float v = GetShownValue();
        const int n = numbers->GetFrames();
        int frame = 0;
        if (v > 0.0f && n > 0)
        {
            // Frame 0 is kept for values of 0 or less. With ten frames, 0.01 gives frame 1, 0.5
            // gives int(4.5) + 1 = 5, and 1 gives 9. Comparing as floats first keeps a huge value
            // out of the integer conversion.
            const float steps = v * float(n - 1);
            frame = steps >= float(n - 1) ? n - 1 : std::min(TruncToInt32(steps) + 1, n - 1);
        }
        numbers->SetFrame(frame);
        CScopedSpriteColour colour(numbers, WithOpacity(numbers->GetColor(), o));
        numbers->Render(k.x, k.y);
    }
}

void CSlider::SetBackgroundTexture(const std::string& name)
{
    Replace(background, CreateAnimationByTextureName(name));
}

void CSlider::SetFillTexture(const std::string& name)
{
    Replace(fill, CreateAnimationByTextureName(name));
}

void CSlider::SetKnobTexture(const std::string& name)
{
    Replace(knob, CreateAnimationByTextureName(name));
}

void CSlider::SetNumbersTexture(const std::string& name, float w, float h)
{
    Replace(numbers, CreateAnimationByTextureName(name));
    if (!numbers)
        return;
    numbers->hgeSprite::SetTextureRect(0, 0, w, h, true);
    numbers->SetFrame(numbers->GetFrame());
    // A hot spot in the middle of the frame centres the digits on the knob, where Render places
    // them.
    numbers->SetHotSpot(w / 2, h / 2);
    numbers->SetFrames(10);
}

CSlider* CreateSlider()
{
    auto* slider = new CSlider;
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(slider);
    else
        slider->OnAdded();
    return slider;
}

bool RegisterSliderScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CGUIControl>(
            L, "Slider is not registered: its base GUIControl is not registered yet."))
        return false;
    using namespace luabind;
    // IsHorizontal and SetHorizontal are not bound, so a slider made by a script keeps the default
    // direction unless C++ code changes it.
    module(L)[class_<CSlider, CGUIControl>("Slider")
                  .def("GetValue", &CSlider::GetValue)
                  .def("SetValue", &CSlider::SetValue)
                  .def("GetKnobSize", &CSlider::GetKnobSize)
                  .def("SetKnobSize", &CSlider::SetKnobSize)
                  .def("IsContinuous", &CSlider::IsContinuous)
                  .def("SetContinuous", &CSlider::SetContinuous)
                  .def("IsDragging", &CSlider::IsDragging)
                  .def("SetBackgroundTexture", &CSlider::SetBackgroundTexture)
                  .def("SetFillTexture", &CSlider::SetFillTexture)
                  .def("SetKnobTexture", &CSlider::SetKnobTexture)
                  .def("SetNumbersTexture", &CSlider::SetNumbersTexture)
                  .def("GetNumbersAnimation", &CSlider::GetNumbersAnimation),
              def("CreateSlider", &CreateSlider)];
    return true;
}

} // namespace Corvane
