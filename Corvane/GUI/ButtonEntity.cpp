#include "Corvane/GUI/ButtonEntity.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/Handle.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/Mouse.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/GUI/ButtonListener.h"
#include "Corvane/GUI/ControlDrawing.h"
#include "Corvane/GUI/TextEntity.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Graphics/SpriteHitTest.h"
#include "platform/helpers/hgeResourceManager.h"
#include "platform/helpers/hgeSprite.h"

#include <algorithm>
#include <vector>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

CButtonEntity::CButtonEntity(const std::string& upName, const std::string& overName,
                             const std::string& downName, const std::string& entityName,
                             OrvexFramework::CButtonListener* listener_)
    : listener(listener_)
{
    // The name comes first because SetSprite puts GetName() into its warning when a sprite cannot
    // be found.
    SetName(entityName);
    SetXY(0, 0);
    SetZ(1.0f);
    if (!upName.empty())
        SetSpriteUp(upName);
    if (!overName.empty())
        SetSpriteOver(overName);
    if (!downName.empty())
        SetSpriteDown(downName);
    Construct(entityName);
}

CButtonEntity::CButtonEntity(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down,
                             const std::string& entityName, OrvexFramework::CButtonListener* listener_)
    : listener(listener_)
{
    SetSprite(spriteUp, up);
    SetSprite(spriteOver, over);
    SetSprite(spriteDown, down);
    SetName(entityName);
    SetXY(0, 0);
    SetZ(1.0f);
    Construct(entityName);
}

// Both constructors call this last, so name, sprites and position are set when the manager
// receives the button. Without a current manager, OnAdded is called directly instead.
void CButtonEntity::Construct(const std::string&)
{
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(this);
    else
        OnAdded();
}

CButtonEntity::~CButtonEntity() = default;

// The slot gets its own copy, so the caller keeps ownership of the sprite passed in, and colour
// changes made while drawing do not reach it.
void CButtonEntity::SetSprite(std::shared_ptr<hgeSprite>& slot, const hgeSprite* sprite)
{
    if (sprite)
        slot = std::make_shared<hgeSprite>(*sprite);
}

void CButtonEntity::SetSprite(std::shared_ptr<hgeSprite>& slot, const std::string& name)
{
    // A name the script does not have is told by the lookup.
    hgeSprite* sprite = GetResourceScriptSprite(name, "Button " + GetName());
    if (!sprite)
    {
        // A sprite the script has but cannot make: the resource manager's line above says why.
        OrvexFramework::CEngineContext* engine = OrvexFramework::CEngineContext::GetCurrent();
        const hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
        if (resources && resources->Has(RES_SPRITE, name.c_str()))
            CHtmlLog::GetInstance().Warning(
                CHtmlLog::Escape("Button " + GetName() + ": sprite " + name + " is not available"));
        return;
    }
    SetSprite(slot, sprite);
}

void CButtonEntity::SetSpriteUp(const std::string& name)
{
    SetSprite(spriteUp, name);
}
void CButtonEntity::SetSpriteOver(const std::string& name)
{
    SetSprite(spriteOver, name);
}
void CButtonEntity::SetSpriteDown(const std::string& name)
{
    SetSprite(spriteDown, name);
}
void CButtonEntity::SetSpriteUp(const hgeSprite* sprite)
{
    SetSprite(spriteUp, sprite);
}
void CButtonEntity::SetSpriteOver(const hgeSprite* sprite)
{
    SetSprite(spriteOver, sprite);
}
void CButtonEntity::SetSpriteDown(const hgeSprite* sprite)
{
    SetSprite(spriteDown, sprite);
}

void CButtonEntity::Update(float dt)
{
    // With the option set, a hidden button skips the whole base update, not just the button's own
    // part.
    if (disableIfHidden && !IsVisible())
        return;
    CGUIControl::Update(dt);
}

bool CButtonEntity::TextureHit(const hgeSprite& sprite, float px, float py) const
{
    return OrvexFramework::TestPointOnSprite(*this, sprite, SPoint(px, py));
}

// With an over sprite, the two flags choose the area: neither means opaque pixels, rectAndTexture
// means rectangle or pixels, and rectOnly means the rectangle alone, also when both are set.
// Hidden and almost fully transparent buttons are never hit.
bool CButtonEntity::TestPoint(float px, float py)
{
    if (!IsVisible())
        return false;
    if (opacity < 0.001f)
        return false;
    // The over sprite is preferred whatever picture is showing, so the hit area stays the same
    // when hovering changes the picture. Without one, Render has never got past its check, so
    // currentSprite is still null and the rectangle decides.
    const hgeSprite* s = spriteOver ? spriteOver.get() : currentSprite;
    if (s && !rectAndTexture && !rectOnly)
        return TextureHit(*s, px, py);
    // Reached without a sprite or with one of the flags set. The cheaper answer comes first, and
    // pixels are looked at only when the point is outside the rectangle.
    const bool inRect = CGUIControl::TestPoint(px, py);
    if (!s || inRect)
        return inRect;
    return rectOnly ? false : TextureHit(*s, px, py);
}

void CButtonEntity::Render()
{
    // All three slots must be filled, otherwise nothing is drawn, even if the sprite needed now is
    // there.
    if (!spriteUp || !spriteOver || !spriteDown)
        return;
    float scale = 1.0f;
    // A pressed or disabled look wins over hovering, so the hover scale applies only to the over
    // picture.
    if (showDown || !enabled)
    {
        currentSprite = spriteDown.get();
    }
    else if (mouseOver)
    {
        currentSprite = spriteOver.get();
        scale = overScale;
    }
    else
    {
        currentSprite = spriteUp.get();
    }
    const DWORD c = currentSprite->GetColor();
    const DWORD rgb = enabled ? 0xFFFFFFu : 0xA5A5A5u;
    // Only the alpha byte of the WithOpacity result is kept, and the sprite's own red, green and
    // blue are replaced. A result of 0x80123456 becomes 0x80FFFFFF when enabled and 0x80A5A5A5, a
    // grey tint, when disabled.
    const DWORD drawn = (WithOpacity(c, GetScrOpacity()) & 0xFF000000u) | rgb;
    CScopedSpriteColour colour(currentSprite, drawn);
    currentSprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX() * scale,
                            GetScrScaleY() * scale);
}

// Script handlers run only when the state changes, but the listener and the title are told on each
// call that is not paused, even when the state is the same.
void CButtonEntity::OnMouseOver(bool over)
{
    if (IsPaused())
        return;
    if (over != mouseOver)
    {
        // The handler runs before mouseOver is updated, so a script that asks IsMouseOver from its
        // enter handler still gets false.
        const std::string& handler = over ? onEnter : onLeave;
        if (!handler.empty())
            CScriptManager::GetInstance().CallFunction(handler.c_str());
    }
    mouseOver = over;
    if (listener)
    {
        if (over)
            listener->OnButtonMouseEnter(GetName());
        else
            listener->OnButtonMouseLeave(GetName());
    }
    if (CTextEntity* live = LiveTitle())
        live->OnMouseOver(over);
}

// A press only changes the picture and informs the listener; the action waits for the release.
// While paused, neither has an effect and showDown keeps its value.
void CButtonEntity::OnMouseButton(bool down)
{
    if (IsPaused())
        return;
    showDown = down;
    if (down)
    {
        if (listener)
            listener->OnButtonPress(GetName());
        return;
    }
    // The listener hears of each release before the action runs, also when the action does not
    // follow.
    if (listener)
        listener->OnButtonDepress(GetName());
    // Both flags come from the base class. A release performs the action only if the control is
    // marked as pressed and hovered at that moment.
    if (pressed && hovered)
        PerformAction();
}

void CButtonEntity::Stop()
{
    // Sent before the base stops the control, because OnMouseOver ignores calls while IsPaused()
    // is true. The listener gets a leave even if the mouse was not over the button.
    OnMouseOver(false);
    CGUIControl::Stop();
}

void CButtonEntity::Go()
{
    CGUIControl::Go();
    // The mouse may already rest on the button when it starts, so the position is tested here
    // rather than waiting for a move. Only an enter is ever sent from this place.
    const SPoint mouse = GetMousePos(engine ? engine->GetHge() : nullptr);
    if (TestPoint(mouse.x, mouse.y))
        OnMouseOver(true);
    // Clears a down picture left from a press whose release never arrived, or one set with
    // SetPressed.
    showDown = false;
}

// Replaces the base handler with nothing, so losing focus leaves the button's flags and picture as
// they are.
void CButtonEntity::OnLostFocus() {}

CTextEntity* CButtonEntity::LiveTitle()
{
    // The entity manager owns the title: a script may destroy or detach it,
    // and a title that is no longer a live child of the button is forgotten.
    if (title)
    {
        const std::vector<OrvexFramework::CEntity*>& children = GetChildren();
        // Compares addresses only. The title is dereferenced for IsAlive just when it is found
        // among the children, so a pointer to a deleted title is not followed.
        const bool ours = std::find(children.begin(), children.end(), title) != children.end();
        if (!ours || !title->IsAlive())
            title = nullptr;
    }
    return title;
}

// Makes a new, empty title if the old one was destroyed or detached; the earlier text is not
// restored.
void CButtonEntity::EnsureTitle()
{
    if (LiveTitle())
        return;
    title = new CTextEntity(std::string());
    // The attachment matters beyond placement: LiveTitle accepts only a title listed in
    // GetChildren(), so an unattached one would be forgotten and made anew at the next call.
    title->AttachTo(this);
    title->SetXY(0, 0);
    title->SetZ(1.0f);
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(title);
    else
        title->OnAdded();
}

void CButtonEntity::SetTitle(const std::string& value)
{
    EnsureTitle();
    // EnsureTitle has just guaranteed a title, so no null check is needed. The text is set before
    // scaling because the fit depends on it.
    title->SetText(value);
    title->AutoScaleText();
}

std::string CButtonEntity::GetTitle()
{
    // Reading does not create a title; a button without one answers with an empty string.
    // GetCaption, in contrast, makes one.
    CTextEntity* live = LiveTitle();
    return live ? live->GetText() : std::string();
}

CTextEntity* CButtonEntity::GetCaption()
{
    EnsureTitle();
    return title;
}

CButtonEntity* CreateButton(const std::string& upName, const std::string& overName,
                            const std::string& downName, const std::string& entityName,
                            OrvexFramework::CButtonListener* listener)
{
    // The constructor already hands the button to the current manager, so the caller must not
    // delete the returned pointer.
    return new CButtonEntity(upName, overName, downName, entityName, listener);
}

CButtonEntity* CreateButton(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down,
                            const std::string& entityName, OrvexFramework::CButtonListener* listener)
{
    return new CButtonEntity(up, over, down, entityName, listener);
}

namespace
{

// The script forms that also take a script object; the object is not kept.
void SetOnEnterWithObject(CButtonEntity& button, const std::string& name, const luabind::object&)
{
    button.SetEventHandlerOnEnter(name);
}

void SetOnLeaveWithObject(CButtonEntity& button, const std::string& name, const luabind::object&)
{
    button.SetEventHandlerOnLeave(name);
}

const std::string& ButtonName(const CButtonEntity& button)
{
    return button.GetName();
}

} // namespace

bool RegisterButtonEntityScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CGUIControl>(
            L, "CButtonEntity is not registered: its base GUIControl is not registered yet."))
        return false;
    using namespace luabind;
    using Listener = OrvexFramework::CButtonListener;
    using Names = void (CButtonEntity::*)(const std::string&);
    using Sprites = void (CButtonEntity::*)(const hgeSprite*);
    CButtonEntity* (*byNames)(const std::string&, const std::string&, const std::string&, const std::string&,
                              Listener*) = &CreateButton;
    CButtonEntity* (*bySprites)(const hgeSprite*, const hgeSprite*, const hgeSprite*, const std::string&,
                                Listener*) = &CreateButton;
    // A script object made with the constructor holds a handle: the entity
    // manager owns the object.
    module(L)[class_<CButtonEntity, CGUIControl, CHandle<CButtonEntity>>("CButtonEntity")
                  .def(constructor<const std::string&, const std::string&, const std::string&,
                                   const std::string&, Listener*>())
                  .def(constructor<const hgeSprite*, const hgeSprite*, const hgeSprite*, const std::string&,
                                   Listener*>())
                  .def("GetCaption", &CButtonEntity::GetCaption)
                  .def("GetName", &ButtonName)
                  .def("SetMouseOverScale", &CButtonEntity::SetMouseOverScale)
                  .def("SetTitle", &CButtonEntity::SetTitle)
                  .def("GetTitle", &CButtonEntity::GetTitle)
                  .def("SetSpriteUp", static_cast<Names>(&CButtonEntity::SetSpriteUp))
                  .def("SetSpriteOver", static_cast<Names>(&CButtonEntity::SetSpriteOver))
                  .def("SetSpriteDown", static_cast<Names>(&CButtonEntity::SetSpriteDown))
                  .def("SetSpriteUp", static_cast<Sprites>(&CButtonEntity::SetSpriteUp))
                  .def("SetSpriteOver", static_cast<Sprites>(&CButtonEntity::SetSpriteOver))
                  .def("SetSpriteDown", static_cast<Sprites>(&CButtonEntity::SetSpriteDown))
                  .def("SetPressed", &CButtonEntity::SetPressed)
                  .def("GetSpriteUp", &CButtonEntity::GetSpriteUp)
                  .def("GetSpriteOver", &CButtonEntity::GetSpriteOver)
                  .def("GetSpriteDown", &CButtonEntity::GetSpriteDown)
                  .def("UseRectAndTextureTestpoint", &CButtonEntity::UseRectAndTextureTestpoint)
                  .def("UseRectTestpointOnly", &CButtonEntity::UseRectTestpointOnly)
                  .def("DisableIfHidden", &CButtonEntity::DisableIfHidden)
                  .def("IsMouseOver", &CButtonEntity::IsMouseOver)
                  .def("SetEventHandlerOnEnter", &CButtonEntity::SetEventHandlerOnEnter)
                  .def("SetEventHandlerOnEnter", &SetOnEnterWithObject)
                  .def("SetEventHandlerOnLeave", &CButtonEntity::SetEventHandlerOnLeave)
                  .def("SetEventHandlerOnLeave", &SetOnLeaveWithObject),
              def("CreateButton", byNames), def("CreateButton", bySprites)];
    return true;
}

} // namespace Corvane
