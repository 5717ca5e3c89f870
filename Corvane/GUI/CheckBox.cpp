#include "Corvane/GUI/CheckBox.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/Mouse.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/GUI/ControlDrawing.h"
#include "Corvane/Graphics/Animation.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

CCheckBox::CCheckBox() = default;

CCheckBox::~CCheckBox()
{
    delete onSprite;
    delete offSprite;
}

void CCheckBox::Update(float dt)
{
    CGUIControl::Update(dt);
}

void CCheckBox::OnMouseButton(bool down)
{
    if (down)
        return;
    const SPoint mouse = GetMousePos(engine ? engine->GetHge() : nullptr);
    // The state flips before the action runs, so a script calling GetState from the action gets
    // the new value: 0 becomes 1, and any other value, say 5, becomes 0.
    if (TestPoint(mouse.x, mouse.y))
        state = state == 0 ? 1 : 0;
    if (pressed && hovered)
        PerformAction();
}

void CCheckBox::Render()
{
    if (state != 0 && onSprite)
    {
        // The picture's own colour comes back when the scope ends; otherwise the opacity would
        // multiply into itself frame after frame.
        CScopedSpriteColour colour(onSprite, WithOpacity(onSprite->GetColor(), GetScrOpacity()));
        onSprite->RenderStretch(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    }
    else if (offSprite)
    {
        // Also reached when the state is on but no on picture was set.
        offSprite->RenderStretch(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    }
}

void CCheckBox::SetOnTexture(const std::string& name)
{
    delete onSprite;
    onSprite = CreateAnimationByTextureName(name);
}

void CCheckBox::SetOffTexture(const std::string& name)
{
    delete offSprite;
    offSprite = CreateAnimationByTextureName(name);
}

CCheckBox* CreateCheckBox()
{
    auto* box = new CCheckBox;
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(box);
    else
        box->OnAdded();
    return box;
}

bool RegisterCheckBoxScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CGUIControl>(
            L, "CheckBox is not registered: its base GUIControl is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CCheckBox, CGUIControl>("CheckBox")
                  .def("GetState", &CCheckBox::GetState)
                  .def("SetState", &CCheckBox::SetState)
                  .def("SetOnTexture", &CCheckBox::SetOnTexture)
                  .def("SetOffTexture", &CCheckBox::SetOffTexture),
              def("CreateCheckBox", &CreateCheckBox)];
    return true;
}

} // namespace Corvane
