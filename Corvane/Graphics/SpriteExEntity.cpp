/*
 * Gives scripts a sprite entity that is tinted with entityColor instead of the base class's draw
 * colour. Render puts that colour on the sprite for one draw, and the rectangle and hot-spot calls
 * pass through to the sprite when there is one. RegisterSpriteScript binds these methods and the
 * CreateSpriteEntity factory to Lua, and must run after CEntity is registered.
 */
#include "Corvane/Graphics/SpriteExEntity.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ColorText.h"
#include "platform/helpers/hgeSprite.h"

#include <luabind/detail/class_registry.hpp>

namespace Corvane
{

CSpriteExEntity::CSpriteExEntity()
{
    SetActive(false);
}

CSpriteExEntity::~CSpriteExEntity() = default;

void CSpriteExEntity::Render()
{
    if (!IsVisible() || !sprite)
        return;
    // The colour to restore is read from the sprite itself, not from restColor, so a colour put on
    // the sprite between two draws is kept.
    const DWORD saved = sprite->GetColor(0);
    RenderSpriteWith(*sprite, entityColor);
    sprite->SetColor(saved);
}

void CSpriteExEntity::SetHotSpot(float x, float y)
{
    if (sprite)
        sprite->SetHotSpot(x, y);
}

hgeRect CSpriteExEntity::GetTextureRect() const
{
    float x = 0, y = 0, w = 0, h = 0;
    if (sprite)
        sprite->GetTextureRect(&x, &y, &w, &h);
    return hgeRect(x, y, w, h);
}

void CSpriteExEntity::SetTextureRect(const hgeRect& rect)
{
    // The second corner is passed as a size: (10, 20, 64, 32) selects 64 x 32 pixels starting at
    // (10, 20). The final true makes the sprite's drawn size follow the rectangle.
    if (sprite)
        sprite->SetTextureRect(rect.x1, rect.y1, rect.x2, rect.y2, true);
}

void CSpriteExEntity::SetColorText(const std::string& color)
{
    // The text is parsed even without a sprite, so drawColor changes either way.
    const DWORD value = ParseColorString(color);
    if (sprite)
        sprite->SetColor(value);
    drawColor = value;
}

CSpriteExEntity* CreateSpriteEntity()
{
    CSpriteExEntity* entity = new CSpriteExEntity();
    // Without a current manager the entity is still returned, but nothing has been told of it.
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
    return entity;
}

} // namespace Corvane

namespace Corvane
{

bool RegisterSpriteScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // luabind needs the base class before a class derived from it, so a missing CEntity ends the
    // registration before anything is added.
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "Sprite is not registered: its base CEntity is not registered yet."))
        return false;
    using namespace luabind;
    using OrvexFramework::CEntity;
    using OrvexFramework::CSpriteEntity;
    // SetSprite is overloaded, so the cast picks the form that takes only a name. SetColor is
    // bound twice, and luabind chooses between number and text by the argument.
    module(L)[class_<CSpriteExEntity, CEntity>("Sprite")
                  .def(constructor<>())
                  .def("AttachTo", &CEntity::AttachTo)
                  .def("SetSprite",
                       static_cast<void (CSpriteEntity::*)(const std::string&)>(&CSpriteEntity::SetSprite))
                  .def("SetHotSpot", &CSpriteExEntity::SetHotSpot)
                  .def("GetTextureRect", &CSpriteExEntity::GetTextureRect)
                  .def("SetTextureRect", &CSpriteExEntity::SetTextureRect)
                  .def("SetColor", &CSpriteExEntity::SetEntityColor)
                  .def("SetColor", &CSpriteExEntity::SetColorText),
              def("CreateSpriteEntity", &CreateSpriteEntity)];
    return true;
}

} // namespace Corvane
