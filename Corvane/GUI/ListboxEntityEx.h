// The list box that scripts use: drawn with fonts of the texture and font
// cache, with an optional font for the selected row and an optional picture
// on the selected row (over its text, or under it).
#pragma once

#include "Corvane/GUI/ListboxEntity.h"

#include <memory>
#include <string>

class hgeSprite;

namespace Corvane
{

class CListboxEntityEx : public OrvexFramework::CListboxEntity
{
public:
    CListboxEntityEx(const std::string& name, OrvexFramework::CListboxListener* listener);
    ~CListboxEntityEx() override;

    void Render() override;
    // The font of every row, the selected one included; the line height stays.
    void SetFont(const std::string& name) override;

    void SetSelectFont(const std::string& name) { selectFontName = name; }
    const std::string& GetSelectFontName() const { return selectFontName; }
    // A copy of the sprite; a null one leaves the picture as it was.
    void SetSelectSprite(const hgeSprite* sprite);
    hgeSprite* GetSelectSprite() const { return selectSprite.get(); }
    // A colour text; 0 draws the rows white with the list's opacity.
    void SetColor(const std::string& colourText);
    DWORD GetColor() const { return textColour; }
    void SetDisplaySelectionUnderText(bool v) { displaySelectionUnderText = v; }
    // "" when nothing is selected.
    std::string GetSelectedName() const;

private:
    std::shared_ptr<hgeSprite> selectSprite;
    std::string selectFontName;
    bool displaySelectionUnderText = false;
    DWORD textColour = 0;
};

// A new list box, handed to the entity manager.
CListboxEntityEx* CreateListBoxEntityEx(const std::string& name, OrvexFramework::CListboxListener* listener);

// Registers "GUIEntity", "ListboxEntity", "ListboxEntityEx" and
// CreateListBoxEntityEx; needs "CEntity" registered first.
bool RegisterListboxScript();

} // namespace Corvane
