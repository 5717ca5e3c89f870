// The scripts' sprite entity ("Sprite"): drawn with an entity colour of its
// own, and not at all while it or an ancestor is hidden.
#pragma once

#include "Corvane/Graphics/SpriteEntity.h"
#include "platform/helpers/hgeRect.h"

#include <string>

namespace Corvane
{

class CSpriteExEntity : public OrvexFramework::CSpriteEntity
{
public:
    CSpriteExEntity();
    ~CSpriteExEntity() override;

    void Render() override;

    void SetEntityColor(DWORD color) { entityColor = color; }
    DWORD GetEntityColor() const { return entityColor; }

    // Script forms; without a sprite they do nothing (GetTextureRect gives zeros).
    void SetHotSpot(float x, float y);
    // x1, y1, x2, y2 carry x, y, width, height.
    hgeRect GetTextureRect() const;
    void SetTextureRect(const hgeRect& rect);
    // The sprite's four vertex colours and the draw colour.
    void SetColorText(const std::string& color);

private:
    DWORD entityColor = 0xFFFFFFFF;
};

// A new sprite entity handed to the current entity manager.
CSpriteExEntity* CreateSpriteEntity();

// Registers "Sprite" and CreateSpriteEntity; needs "CEntity" registered first.
bool RegisterSpriteScript();

} // namespace Corvane
