// An on/off state toggled by a click, drawn stretched over the control
// rectangle with the picture of its state; the control's action reports a click.
#pragma once

#include "Corvane/GUI/GUIControl.h"

#include <cstdint>
#include <string>

namespace Corvane
{

class CAnimation;

class CCheckBox : public CGUIControl
{
public:
    CCheckBox();
    ~CCheckBox() override;
    CCheckBox(const CCheckBox&) = delete;
    CCheckBox& operator=(const CCheckBox&) = delete;

    void Update(float dt) override;
    void Render() override;
    void OnMouseButton(bool down) override;

    // 0 is off, anything else on.
    int32_t GetState() const { return state; }
    void SetState(int32_t v) { state = v; }
    void SetOnTexture(const std::string& name);
    void SetOffTexture(const std::string& name);
    CAnimation* GetOnSprite() const { return onSprite; }
    CAnimation* GetOffSprite() const { return offSprite; }

private:
    int32_t state = 0;
    CAnimation* onSprite = nullptr;
    CAnimation* offSprite = nullptr;
};

// A new check box, handed to the entity manager.
CCheckBox* CreateCheckBox();

// Registers "CheckBox" and CreateCheckBox; needs "GUIControl" registered first.
bool RegisterCheckBoxScript();

} // namespace Corvane
