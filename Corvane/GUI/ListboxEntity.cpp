/*
 * Holds named items with one selected index and turns a screen y into a row for the mouse, while
 * drawing lays the rows out from the same rectangle top and line height. The selected index is -1
 * or a valid position, and the methods that remove or select items keep it so. Fonts are looked up
 * by name through the engine at each use, and no font pointer is stored.
 */
#include "Corvane/GUI/ListboxEntity.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/GUI/ListboxListener.h"
#include "Corvane/Graphics/hgeFont.h"
#include "platform/helpers/hgeResourceManager.h"
#include "platform/helpers/hgeSprite.h"

#include <cmath>
#include <limits>

namespace OrvexFramework
{

namespace
{

// Equal to the initialiser of selectionColour, so the sprite and the field start in step.
constexpr DWORD DEFAULT_SELECTION_COLOUR = 0x64646464;
constexpr float LINE_HEIGHT_WITHOUT_FONT = 35.0f;

// The resource script's font of that name, through the running engine.
hgeFont* ResourceScriptFont(CEngineContext* engine, const std::string& name)
{
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetFont(name.c_str()) : nullptr;
}

float LineHeightOf(const hgeFont& font)
{
    // A font 40 high gives rows 35 apart.
    return font.GetHeight() * 0.5f + 15.0f;
}

} // namespace

CListboxEntity::CListboxEntity(const std::string& name, CListboxListener* listener_)
    : listener(listener_), selectionSprite(std::make_unique<hgeSprite>(0, 0, 0, 1, 1))
{
    selectionSprite->SetColor(DEFAULT_SELECTION_COLOUR);
    SetName(name);
    // fontName already holds its member initialiser here, because members are initialised before
    // the constructor body runs.
    if (hgeFont* font = ResourceScriptFont(engine, fontName))
        lineHeight = LineHeightOf(*font);
    else
        lineHeight = LINE_HEIGHT_WITHOUT_FONT;
}

CListboxEntity::~CListboxEntity() = default;

void CListboxEntity::SetFont(const std::string& name)
{
    fontName = name;
    if (hgeFont* font = ResourceScriptFont(engine, name))
        lineHeight = LineHeightOf(*font);
}

void CListboxEntity::SetRectSize(float w, float h)
{
    const float x1 = GetScrX() - w / 2;
    const float y1 = GetScrY() - h / 2;
    rect = hgeRect(x1, y1, x1 + w, y1 + h);
}

void CListboxEntity::AddItem(const std::string& name, int32_t id)
{
    if (name.empty())
        return;
    items.push_back(std::make_unique<SItem>(SItem{id, name}));
}

void CListboxEntity::RemoveAllItems()
{
    selected = -1;
    items.clear();
}

void CListboxEntity::RemoveItem(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    // With item 3 selected, removing item 1 moves the selection to 2, and removing item 3 clears
    // it.
    items.erase(items.begin() + index);
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected; // the same item stays selected
}

void CListboxEntity::SetSelectedPos(int32_t index)
{
    if (index >= 0 && index < GetItemCount())
        selected = index;
}

void CListboxEntity::SetSelectionColour(DWORD colour)
{
    selectionColour = colour;
    selectionSprite->SetColor(colour);
}

int32_t CListboxEntity::FindItem(const std::string& name) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->name == name)
            return int32_t(i);
    return -1;
}

int32_t CListboxEntity::FindItem(int32_t id) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->id == id)
            return int32_t(i);
    return -1;
}

const CListboxEntity::SItem* CListboxEntity::GetItem(int32_t index) const
{
    return index >= 0 && index < GetItemCount() ? items[size_t(index)].get() : nullptr;
}

int32_t CListboxEntity::RowAt(float y) const
{
    // Written as a negated test so that NaN is refused along with zero and negative heights,
    // before the division below.
    if (!(lineHeight > 0.0f))
        return -1;
    // With the rectangle top at 100, a line height of 35 and top 0, y 180 gives floor(80 / 35) =
    // row 2.
    const float row = std::floor((y - rect.y1) / lineHeight) + float(top);
    // The range is checked while the row is still a float, since converting an out-of-range float
    // to an integer is undefined.
    if (!(row >= 0.0f && row < float(GetItemCount())))
        return -1; // above the first item, below the last, or not a number
    return int32_t(row);
}

void CListboxEntity::OnMouseButton(bool down)
{
    // Runs on press and on release, so letting go over another row selects that one. The listener
    // hears only of the press, after the selection has changed, and also when no row was hit.
    const int32_t row = RowAt(engine ? engine->mouseY : 0.0f);
    if (row >= 0)
        selected = row;
    if (down && listener)
        listener->OnListboxClicked(GetName(), "11111");
}

void CListboxEntity::Render()
{
    // The plain drawing: the selection picture under the selected row, the
    // names centred in the resource script's font.
    hgeFont* font = ResourceScriptFont(engine, fontName);
    const float width = rect.x2 - rect.x1;
    const float height = rect.y2 - rect.y1;
    // The comparison is strict: a height of 100 with rows of 35 shows two rows, and a height of 70
    // shows one.
    for (int32_t i = top; i < GetItemCount() && lineHeight > 0.0f && float(i - top + 1) < height / lineHeight;
         ++i)
    {
        const float rowTop = rect.y1 + float(i - top) * lineHeight;
        if (i == selected)
            selectionSprite->RenderStretch(rect.x1, rowTop, rect.x1 + width, rowTop + lineHeight);
        if (font)
            font->Render(rect.x1 + width / 2, rowTop, HGETEXT_CENTER, items[size_t(i)]->name.c_str());
    }
}

} // namespace OrvexFramework
