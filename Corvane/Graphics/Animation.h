// An animation that keeps its texture referenced in the texture cache for its
// whole life, and the free functions scripts use on sprites and animations.
#pragma once

#include "Corvane/Core/HandleTarget.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "platform/helpers/hgeAnimation.h"

#include <string>

namespace Corvane
{

class CAnimation : public hgeAnimation, public CHandleTarget
{
public:
    CAnimation(CTextureHandle texture, int frames, float fps, float x, float y, float w, float h);

    const CTextureHandle& GetTextureHandle() const { return m_texture; }

private:
    CTextureHandle m_texture;
};

// A one-frame animation over the whole picture of the named texture, its hot
// spot at the centre. A texture that cannot be loaded gives a 0 x 0 animation.
CAnimation* CreateAnimationByTextureName(const std::string& name);
// The same over the source's texture; frames, colours and mode are not copied.
// No source: null.
CAnimation* CloneAnimation(const CAnimation* source);

// Moves the texture rectangle by (dx, dy), wrapping around the picture.
void ChangeTextureRect(hgeAnimation* animation, float dx, float dy);
// The animation's first-frame rectangle, then the current frame again.
void SetAnimationTextureRect(hgeAnimation* animation, float x, float y, float w, float h);

// All four vertex colours from a colour text.
void SetSpriteColor(hgeSprite* sprite, const std::string& color);
// Vertex 0's colour as "0x" and eight upper-case digits.
std::string GetSpriteColorStr(const hgeSprite* sprite);
// The colour of vertex 0..3; another index or no sprite gives 0.
DWORD GetSpriteVertexColor(const hgeSprite* sprite, int vertex);

// The picture's own size (not the created, possibly larger, size); 0 for no texture.
int GetPictureWidth(HTEXTURE texture);
int GetPictureHeight(HTEXTURE texture);

// Registers "spr", "Animation", "CAnimation" and the free sprite and animation
// functions with the script state.
bool RegisterAnimationScript();

} // namespace Corvane
