// An entity that draws one sprite at its screen position, angle and scale,
// with its opacity applied to the alpha of the draw colour for that draw only.
// Sprite entities get no per-frame update until something activates them.
#pragma once

#include "Corvane/Core/Entity.h"
#include "platform/hge/hge.h"

#include <string>

class hgeSprite;

namespace OrvexFramework
{

class CSpriteEntity : public CEntity
{
public:
    CSpriteEntity();
    ~CSpriteEntity() override;
    CSpriteEntity(const CSpriteEntity&) = delete;
    CSpriteEntity& operator=(const CSpriteEntity&) = delete;

    void Render() override;

    // Each form first deletes the sprite the entity owns, if any.
    // A texture of the resource script (or that file); empty: an untextured 1 x 1 sprite.
    void SetSprite(const std::string& textureName);
    void SetSprite(const std::string& textureName, float x, float y, float w, float h);
    void SetSprite(hgeSprite* shared);                                    // not owned
    void SetSprite(const hgeSprite& copy);                                // an owned copy
    void SetSprite(HTEXTURE texture, float x, float y, float w, float h); // owned, over that rectangle

    hgeSprite* GetSprite() const { return sprite; }
    void SetDrawColor(DWORD color) { drawColor = color; }
    DWORD GetDrawColor() const { return drawColor; }
    void SetRestColor(DWORD color) { restColor = color; }
    DWORD GetRestColor() const { return restColor; }
    bool OwnsSprite() const { return ownsSprite; }

    // The colour with its alpha multiplied by `opacity` (truncated, kept in 0..255).
    static DWORD FadeColor(DWORD color, float opacity);

protected:
    // Draws `s` as this entity with `color` on its vertices; the caller restores them.
    void RenderSpriteWith(hgeSprite& s, DWORD color);
    void TakeSprite(hgeSprite* s, bool owned, DWORD color);

    hgeSprite* sprite = nullptr;
    DWORD drawColor = 0xFFFFFFFF;
    DWORD restColor = 0xFFFFFFFF;
    bool ownsSprite = false;
};

} // namespace OrvexFramework
