// A vertical list of named items with one selected item, on the GUI entity
// base: a press picks the row under the mouse and tells the listener. Rows are
// one line height apart from the top of the rectangle. Scripts use the
// drawing form CListboxEntityEx.
#pragma once

#include "Corvane/GUI/GUIEntity.h"
#include "platform/hge/hge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class hgeSprite;

namespace OrvexFramework
{

class CListboxListener;

class CListboxEntity : public CGUIEntity
{
public:
    struct SItem
    {
        int32_t id;
        std::string name;
    };

    // The line height comes from the resource script's font "Main" (35
    // without one). The listener is not owned and may be null.
    CListboxEntity(const std::string& name, CListboxListener* listener);
    ~CListboxEntity() override;

    void Render() override;
    void OnMouseButton(bool down) override;
    // The font name; the line height follows the resource script's font of
    // that name (unchanged when the script has none).
    virtual void SetFont(const std::string& name);

    // A w x h rectangle centred on the screen position.
    void SetRectSize(float w, float h);
    // An empty name is ignored.
    void AddItem(const std::string& name, int32_t id);
    void RemoveAllItems();
    // Clears the selection when it was that item.
    void RemoveItem(int32_t index);
    // Out-of-range positions are ignored.
    void SetSelectedPos(int32_t index);
    int32_t GetSelectedPos() const { return selected; }
    void SetLineHeight(float v) { lineHeight = v; }
    float GetLineHeight() const { return lineHeight; }
    void SetSelectionColour(DWORD colour);
    const std::string& GetFontName() const { return fontName; }

    int32_t GetItemCount() const { return int32_t(items.size()); }
    // -1 when absent.
    int32_t FindItem(const std::string& name) const;
    int32_t FindItem(int32_t id) const;
    // Null when out of range or nothing is selected.
    const SItem* GetItem(int32_t index) const;
    const SItem* GetSelectedItem() const { return GetItem(selected); }

    // The row under a screen y, or -1 when no item is there.
    int32_t RowAt(float y) const;

protected:
    CListboxListener* listener; // not owned
    std::vector<std::unique_ptr<SItem>> items;
    float lineHeight = 35.0f;
    int32_t selected = -1;
    int32_t top = 0;
    std::unique_ptr<hgeSprite> selectionSprite;
    std::string fontName = "Main";
    DWORD selectionColour = 0x64646464;
};

} // namespace OrvexFramework
