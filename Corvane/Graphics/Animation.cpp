/*
 * Builds one-frame animations over whole pictures and offers null-tolerant helpers that read or
 * change a sprite's colour, hot spot and texture rectangle. Both functions that make an animation
 * end in WholePictureAnimation, which asks the engine for the picture's size. The registration
 * binds engine classes and these helpers for Lua, so several script methods are free functions
 * taking the sprite as their first argument.
 */
#include "Corvane/Graphics/Animation.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ColorText.h"
#include "Corvane/Graphics/ScopedHge.h"

#include <cmath>
#include <utility>

namespace Corvane
{
namespace
{

CAnimation* WholePictureAnimation(const CTextureHandle& texture)
{
    // A missing texture measures 0 x 0 and still gives an animation, not null; a 64 x 32 picture
    // gets its hot spot at (32, 16). The caller owns the result.
    const HTEXTURE tex = texture.GetValue();
    const float w = float(GetPictureWidth(tex));
    const float h = float(GetPictureHeight(tex));
    CAnimation* animation = new CAnimation(texture, 1, 0.0f, 0.0f, 0.0f, w, h);
    animation->SetHotSpot(w * 0.5f, h * 0.5f);
    return animation;
}

} // namespace

// The base is built before the member, so GetValue reads the handle before it is moved from.
// hgeAnimation keeps just the raw HTEXTURE; m_texture is what holds the reference.
CAnimation::CAnimation(CTextureHandle texture, int frames, float fps, float x, float y, float w, float h)
    : hgeAnimation(texture.GetValue(), frames, fps, x, y, w, h), m_texture(std::move(texture))
{
}

int GetPictureWidth(HTEXTURE texture)
{
    CScopedHge hge;
    // The true selects the original size; centring and wrapping by the created size would count
    // its padding as picture.
    return hge && texture ? hge->Texture_GetWidth(texture, true) : 0;
}

int GetPictureHeight(HTEXTURE texture)
{
    CScopedHge hge;
    return hge && texture ? hge->Texture_GetHeight(texture, true) : 0;
}

CAnimation* CreateAnimationByTextureName(const std::string& name)
{
    return WholePictureAnimation(CResourceManager::GetInstance().GetTexture(name, false));
}

CAnimation* CloneAnimation(const CAnimation* source)
{
    return source ? WholePictureAnimation(source->GetTextureHandle()) : nullptr;
}

void ChangeTextureRect(hgeAnimation* animation, float dx, float dy)
{
    if (!animation)
        return;
    const float W = float(GetPictureWidth(animation->GetTexture()));
    const float H = float(GetPictureHeight(animation->GetTexture()));
    // Also keeps the divisions below from dividing by zero.
    if (W <= 0.0f || H <= 0.0f)
        return; // nothing to wrap around
    float tx, ty, w, h;
    animation->GetTextureRect(&tx, &ty, &w, &h);
    float x = tx + dx;
    float y = ty + dy;
    // floor rounds down for negatives too, which brings the corner into the picture: with W = 256,
    // 260 becomes 4 and -10 becomes 246. Only the corner wraps; w and h stay, so the rectangle may
    // reach past the edge.
    x = x - W * std::floor(x / W);
    y = y - H * std::floor(y / H);
    // This is the sprite's form: the animation's own takes a first-frame rectangle and places the
    // current frame again, which would shift a rectangle read from a later frame.
    animation->hgeSprite::SetTextureRect(x, y, w, h, true);
}

void SetAnimationTextureRect(hgeAnimation* animation, float x, float y, float w, float h)
{
    if (animation)
        animation->SetTextureRect(x, y, w, h);
}

void SetSpriteColor(hgeSprite* sprite, const std::string& color)
{
    if (sprite)
        sprite->SetColor(ParseColorString(color));
}

std::string GetSpriteColorStr(const hgeSprite* sprite)
{
    return ColorToString(sprite ? sprite->GetColor(0) : 0);
}

DWORD GetSpriteVertexColor(const hgeSprite* sprite, int vertex)
{
    // hgeSprite::GetColor indexes its four vertices without a check, so a bad index from a script
    // has to be stopped here.
    if (!sprite || vertex < 0 || vertex > 3)
        return 0;
    return sprite->GetColor(vertex);
}

} // namespace Corvane

namespace Corvane
{
namespace
{

float GetHotX(const hgeSprite* sprite)
{
    // GetHotSpot fills both coordinates through pointers, so scripts get one function for each; no
    // sprite gives 0.
    float x = 0, y = 0;
    if (sprite)
        sprite->GetHotSpot(&x, &y);
    return x;
}

float GetHotY(const hgeSprite* sprite)
{
    float x = 0, y = 0;
    if (sprite)
        sprite->GetHotSpot(&x, &y);
    return y;
}

} // namespace

bool RegisterAnimationScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    // Each class names the one before it as its base, so the order spr, Animation, CAnimation has
    // to stay.
    module(L)[class_<hgeSprite>("spr")
                  .def("SetFlip", &hgeSprite::SetFlip)
                  .def("GetColor", &GetSpriteVertexColor)
                  .def("GetWidth", &hgeSprite::GetWidth)
                  .def("GetHeight", &hgeSprite::GetHeight),
              class_<hgeAnimation, hgeSprite>("Animation")
                  .def("Play", &hgeAnimation::Play)
                  .def("Stop", &hgeAnimation::Stop)
                  .def("Resume", &hgeAnimation::Resume)
                  .def("IsPlaying", &hgeAnimation::IsPlaying)
                  .def("GetFrame", &hgeAnimation::GetFrame)
                  .def("SetFrame", &hgeAnimation::SetFrame)
                  .def("GetFrames", &hgeAnimation::GetFrames)
                  .def("SetFrames", &hgeAnimation::SetFrames)
                  .def("Rewind", &hgeAnimation::Rewind)
                  .def("SetMode", &hgeAnimation::SetMode)
                  .def("GetMode", &hgeAnimation::GetMode)
                  .def("SetHotSpot", &hgeSprite::SetHotSpot)
                  .def("SetBlendMode", &hgeSprite::SetBlendMode)
                  .def("GetWidth", &hgeSprite::GetWidth)
                  .def("GetHeight", &hgeSprite::GetHeight)
                  .def("GetSpeed", &hgeAnimation::GetSpeed)
                  .def("SetSpeed", &hgeAnimation::SetSpeed)
                  .def("GetHotX", &GetHotX)
                  .def("GetHotY", &GetHotY)
                  .def("SetColor", &SetSpriteColor)
                  .def("GetColorStr", &GetSpriteColorStr)
                  .def("GetColor", &GetSpriteVertexColor)
                  .def("ChangeTextureRect", &ChangeTextureRect)
                  .def("SetTextureRect", &SetAnimationTextureRect),
              class_<CAnimation, hgeAnimation>("CAnimation"),
              def("CreateAnimationByTextureName", &CreateAnimationByTextureName),
              def("SetSpriteColor", &SetSpriteColor), def("GetSpriteColorStr", &GetSpriteColorStr),
              def("CloneAnimation", &CloneAnimation)];
    return true;
}

} // namespace Corvane
