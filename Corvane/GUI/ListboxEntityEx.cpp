/*
 * Draws the list with cached fonts and an optional selection picture, and exposes it to scripts.
 * Rendering borrows each font, changes its colour for the rows and puts the old colour back,
 * because the cache can hand the same font to other users. Item storage, selection and mouse
 * handling come from the base class, while the setters here only store what the next Render reads.
 * The creation function gives a new list to the current entity manager, and the registration
 * function makes the classes known to Lua.
 */
#include "Corvane/GUI/ListboxEntityEx.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/GUI/ControlDrawing.h"
#include "Corvane/GUI/ListboxListener.h"
#include "Corvane/Graphics/ColorText.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/hgeFont.h"
#include "platform/helpers/hgeSprite.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

CListboxEntityEx::CListboxEntityEx(const std::string& name, OrvexFramework::CListboxListener* listener_)
    : CListboxEntity(name, listener_)
{
    // Tints the picture in selectSprite; the base class's own selection sprite keeps its colour
    // and is not drawn by this Render.
    selectionColour = 0xFFFFFFFF;
}

CListboxEntityEx::~CListboxEntityEx() = default;

void CListboxEntityEx::SetFont(const std::string& name)
{
    fontName = name;
    // Overwrites an earlier SetSelectFont, so a separate font for the selected row has to be set
    // after this call.
    selectFontName = name;
}

void CListboxEntityEx::SetSelectSprite(const hgeSprite* sprite)
{
    // Render recolours this sprite on each draw, and the private copy keeps that away from the
    // caller's sprite.
    if (sprite)
        selectSprite = std::make_shared<hgeSprite>(*sprite);
}

void CListboxEntityEx::SetColor(const std::string& colourText)
{
    textColour = ParseColorString(colourText);
}

std::string CListboxEntityEx::GetSelectedName() const
{
    const SItem* item = GetSelectedItem();
    return item ? item->name : std::string();
}

void CListboxEntityEx::Render()
{
    if (items.empty())
        return;
    const float h = rect.y2 - rect.y1;
    const float sx = GetScrX();
    const float sy = GetScrY();
    const float o = GetScrOpacity();
    const DWORD white = WithOpacity(0xFFFFFFFF, o);

    CResourceManager& cache = CResourceManager::GetInstance();
    CFontHandle handle = cache.GetFont(fontName, true, false);
    hgeFont* font = handle.GetValue();
    if (!font)
        return; // nothing to draw the rows with
    const DWORD savedColour = font->GetColor();
    // A textColour of 0 counts as unset. Any other colour is used as it stands, without the list's
    // opacity.
    font->SetColor(textColour != 0 ? textColour : white);

    for (int32_t i = top; i < GetItemCount() && float(i - top + 1) < h / lineHeight; ++i)
    {
        // Measured from the screen position: centre y 200, height 100 and rows of 35 put the first
        // row at 150 and the second at 185.
        const float rowTop = sy - h / 2 + float(i - top) * lineHeight;
        const char* name = items[size_t(i)]->name.c_str();
        if (i != selected)
        {
            font->Render(sx, rowTop, HGETEXT_CENTER, name);
            continue;
        }
        CFontHandle selectHandle =
            cache.GetFont(selectFontName.empty() ? fontName : selectFontName, true, false);
        hgeFont* selectFont = selectHandle.GetValue();
        // A missing selection font falls back to the row font, so the selected name is still
        // drawn.
        if (!selectFont)
            selectFont = font;
        // selectFont may be the same object as font. Its colour at this point is then the row
        // colour, which must return for the rows that follow.
        const DWORD savedSelectColour = selectFont->GetColor();
        selectFont->SetColor(white);
        if (!displaySelectionUnderText)
            selectFont->Render(sx, rowTop, HGETEXT_CENTER, name);
        selectFont->SetColor(savedSelectColour);
        if (selectSprite)
        {
            selectSprite->SetColor(WithOpacity(selectionColour, o));
            // Placed at the middle of the row: a row top of 185 with a line height of 35 gives y
            // 202.5.
            selectSprite->Render(sx, rowTop + lineHeight / 2);
        }
        if (displaySelectionUnderText)
            selectFont->Render(sx, rowTop, HGETEXT_CENTER, name);
    }
    font->SetColor(savedColour);
}

CListboxEntityEx* CreateListBoxEntityEx(const std::string& name, OrvexFramework::CListboxListener* listener)
{
    auto* list = new CListboxEntityEx(name, listener);
    // Without a current manager the added hook is called directly, so the list gets it even when
    // nothing manages it. This function keeps no reference to the new object.
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(list);
    else
        list->OnAdded();
    return list;
}

bool RegisterListboxScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // Stops before the module is touched, since luabind needs the base class registered before a
    // class derived from it.
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "ListboxEntityEx is not registered: its base CEntity is not registered yet."))
        return false;
    using namespace luabind;
    using OrvexFramework::CGUIEntity;
    using OrvexFramework::CListboxEntity;
    // The order runs from base to derived for the same reason. SetFont is bound through the base
    // class but is virtual, so a ListboxEntityEx still runs its own override.
    module(L)[class_<CGUIEntity, OrvexFramework::CEntity>("GUIEntity"),
              class_<CListboxEntity, CGUIEntity>("ListboxEntity"),
              class_<CListboxEntityEx, CListboxEntity>("ListboxEntityEx")
                  .def("SetSelectSprite", &CListboxEntityEx::SetSelectSprite)
                  .def("SetRectSize", &CListboxEntity::SetRectSize)
                  .def("SetFont", &CListboxEntity::SetFont)
                  .def("SetColor", &CListboxEntityEx::SetColor)
                  .def("SetSelectFont", &CListboxEntityEx::SetSelectFont)
                  .def("RemoveAllItems", &CListboxEntity::RemoveAllItems)
                  .def("AddItem", &CListboxEntity::AddItem)
                  .def("SetSelectedPos", &CListboxEntity::SetSelectedPos)
                  .def("GetSelectedName", &CListboxEntityEx::GetSelectedName)
                  .def("SetLineHeight", &CListboxEntity::SetLineHeight)
                  .def("GetLineHeight", &CListboxEntity::GetLineHeight)
                  .def("SetDisplaySelectionUnderText", &CListboxEntityEx::SetDisplaySelectionUnderText),
              def("CreateListBoxEntityEx", &CreateListBoxEntityEx)];
    return true;
}

} // namespace Corvane
