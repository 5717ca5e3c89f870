/*
 * Draws a rectangle of a texture as a quad whose corners run clockwise from the top left, v[0] to
 * v[3]. Texture coordinates change only when the rectangle, texture or flips change, while the
 * corner positions are worked out anew for each draw. All the drawing methods end in Render4V,
 * which writes the positions into the sprite's own quad and hands it to the platform. The cached
 * texture size turns pixels into the 0 to 1 range, so it has to be set before SetQuadTexture runs.
 */
#include "platform/helpers/hgeSprite.h"

#include <cmath>
#include <cstring>
#ifdef __SSE__
#include <xmmintrin.h>
#endif
#include <utility>

hgeSprite::hgeSprite(HTEXTURE tex, float x, float y, float w, float h)
    : hge(hgeCreate(HGE_VERSION)), tx(x), ty(y), width(w), height(h)
{
    quad.tex = tex;
    if (tex && hge)
    {
        tex_width = float(hge->Texture_GetWidth(tex));
        tex_height = float(hge->Texture_GetHeight(tex));
    }
    // SetQuadTexture divides by these, so a size that is zero or negative becomes 1.
    if (tex_width <= 0)
        tex_width = 1;
    if (tex_height <= 0)
        tex_height = 1;
    for (hgeVertex& v : quad.v)
    {
        v.z = 0.5f;
        v.col = 0xFFFFFFFF;
    }
    quad.blend = BLEND_DEFAULT;
    SetQuadTexture(x, y, w, h);
}

// A copy takes its own platform reference, because each destructor releases one.
hgeSprite::hgeSprite(const hgeSprite& other)
    : hge(hgeCreate(HGE_VERSION)), quad(other.quad), tx(other.tx), ty(other.ty), width(other.width),
      height(other.height), tex_width(other.tex_width), tex_height(other.tex_height), hotX(other.hotX),
      hotY(other.hotY), bXFlip(other.bXFlip), bYFlip(other.bYFlip), bHSFlip(other.bHSFlip)
{
}

hgeSprite& hgeSprite::operator=(const hgeSprite& other)
{
    if (this == &other)
        return *this;
    // The platform reference stays ours; everything else is copied.
    quad = other.quad;
    tx = other.tx;
    ty = other.ty;
    width = other.width;
    height = other.height;
    tex_width = other.tex_width;
    tex_height = other.tex_height;
    hotX = other.hotX;
    hotY = other.hotY;
    bXFlip = other.bXFlip;
    bYFlip = other.bYFlip;
    bHSFlip = other.bHSFlip;
    return *this;
}

hgeSprite::~hgeSprite()
{
    if (hge)
        hge->Release();
}

void hgeSprite::SetQuadTexture(float x, float y, float w, float h)
{
    // In a 256 by 128 texture, the rectangle (64, 32, 32, 32) gives u from 0.25 to 0.375 and v
    // from 0.25 to 0.5.
    const float u1 = x / tex_width, v1 = y / tex_height;
    const float u2 = (x + w) / tex_width, v2 = (y + h) / tex_height;
    float left = u1, right = u2, top = v1, bottom = v2;
    if (bXFlip)
        std::swap(left, right);
    if (bYFlip)
        std::swap(top, bottom);
    quad.v[0].tx = left;
    quad.v[0].ty = top;
    quad.v[1].tx = right;
    quad.v[1].ty = top;
    quad.v[2].tx = right;
    quad.v[2].ty = bottom;
    quad.v[3].tx = left;
    quad.v[3].ty = bottom;
}

void hgeSprite::Render(float x, float y)
{
    // With a 32 by 32 sprite and hot spot (16, 16), drawing at (100, 50) covers (84, 34) to (116,
    // 66).
    const float x1 = x - hotX, y1 = y - hotY;
    const float x2 = x1 + width, y2 = y1 + height;
    Render4V(x1, y1, x2, y1, x2, y2, x1, y2);
}

void hgeSprite::RenderEx(float x, float y, float rot, float hscale, float vscale)
{
    if (vscale == 0)
        vscale = hscale;
    // Corners are taken relative to the hot spot and scaled before turning, so the hot spot lands
    // on (x, y) at any angle and scale. Width 32, hotX 8 and hscale 2 give x1 = -16 and x2 = 48.
    const float x1 = -hotX * hscale, y1 = -hotY * vscale;
    const float x2 = (width - hotX) * hscale, y2 = (height - hotY) * vscale;
    if (rot != 0)
    {
        const float c = std::cos(rot), s = std::sin(rot);
        Render4V(x1 * c - y1 * s + x, x1 * s + y1 * c + y, x2 * c - y1 * s + x, x2 * s + y1 * c + y,
                 x2 * c - y2 * s + x, x2 * s + y2 * c + y, x1 * c - y2 * s + x, x1 * s + y2 * c + y);
    }
    else
        Render4V(x1 + x, y1 + y, x2 + x, y1 + y, x2 + x, y2 + y, x1 + x, y2 + y);
}

void hgeSprite::RenderStretch(float x1, float y1, float x2, float y2)
{
    Render4V(x1, y1, x2, y1, x2, y2, x1, y2);
}

namespace
{
// A vertex's position as one 8-byte store: the renderer reads the pair back at
// once, which a store of each half on its own would stall.
inline void SetPosition(hgeVertex& v, float x, float y)
{
#ifdef __SSE__
    // Packs x and y into the low half of a register and stores that half. This relies on y
    // directly following x in hgeVertex, as does the memcpy below.
    _mm_storel_pi(reinterpret_cast<__m64*>(&v.x), _mm_unpacklo_ps(_mm_set_ss(x), _mm_set_ss(y)));
#else
    struct
    {
        float x, y;
    } const position{x, y};
    std::memcpy(&v.x, &position, sizeof position);
#endif
}
} // namespace

void hgeSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    SetPosition(quad.v[0], x0, y0);
    SetPosition(quad.v[1], x1, y1);
    SetPosition(quad.v[2], x2, y2);
    SetPosition(quad.v[3], x3, y3);
    if (hge)
        hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::SetTexture(HTEXTURE tex)
{
    float w = 1, h = 1;
    if (tex && hge)
    {
        w = float(hge->Texture_GetWidth(tex));
        h = float(hge->Texture_GetHeight(tex));
        if (w <= 0)
            w = 1;
        if (h <= 0)
            h = 1;
    }
    quad.tex = tex;
    // Coordinates go back to pixels with the old size, then are divided by the new one: 0.5 of a
    // 256 wide texture is pixel 128, which is 0.25 of a 512 wide one. With no texture the size
    // counts as 1, so the coordinates hold plain pixels until a texture is set again.
    if (w != tex_width || h != tex_height)
    {
        // Keep the same texture pixels under the quad.
        for (hgeVertex& v : quad.v)
        {
            v.tx = v.tx * tex_width / w;
            v.ty = v.ty * tex_height / h;
        }
        tex_width = w;
        tex_height = h;
    }
}

void hgeSprite::SetTextureRect(float x, float y, float w, float h, bool adjSize)
{
    tx = x;
    ty = y;
    // Width and height are also the drawn size, so without adjSize the new texture area is
    // stretched over the old size.
    if (adjSize)
    {
        width = w;
        height = h;
    }
    SetQuadTexture(x, y, w, h);
}

void hgeSprite::SetZ(float z, int i)
{
    if (i == -1)
    {
        for (hgeVertex& v : quad.v)
            v.z = z;
    }
    else if (i >= 0 && i < 4)
        quad.v[i].z = z;
}

void hgeSprite::SetFlip(bool bX, bool bY, bool bHotSpot)
{
    // Undo the hot-spot mirroring of the old flips, then apply the new ones.
    if (bHSFlip && bXFlip)
        hotX = width - hotX;
    // The undo steps read the old flags, so bHSFlip, bXFlip and bYFlip may only change after them.
    // With width 32, a hotX of 8 mirrors to 24, and the next call brings it back to 8 first.
    if (bHSFlip && bYFlip)
        hotY = height - hotY;
    bHSFlip = bHotSpot;
    if (bHSFlip && bX)
        hotX = width - hotX;
    if (bHSFlip && bY)
        hotY = height - hotY;

    // Swapping is its own inverse, so it happens only when the flag really changes; repeating a
    // call leaves the picture as it is.
    if (bX != bXFlip)
    {
        std::swap(quad.v[0].tx, quad.v[1].tx);
        std::swap(quad.v[0].ty, quad.v[1].ty);
        std::swap(quad.v[3].tx, quad.v[2].tx);
        std::swap(quad.v[3].ty, quad.v[2].ty);
        bXFlip = bX;
    }
    if (bY != bYFlip)
    {
        std::swap(quad.v[0].tx, quad.v[3].tx);
        std::swap(quad.v[0].ty, quad.v[3].ty);
        std::swap(quad.v[1].tx, quad.v[2].tx);
        std::swap(quad.v[1].ty, quad.v[2].ty);
        bYFlip = bY;
    }
}

void hgeSprite::GetTextureRect(float* x, float* y, float* w, float* h) const
{
    *x = tx;
    *y = ty;
    *w = width;
    *h = height;
}

DWORD hgeSprite::GetColor(int i) const
{
    return i >= 0 && i < 4 ? quad.v[i].col : 0;
}

float hgeSprite::GetZ(int i) const
{
    return i >= 0 && i < 4 ? quad.v[i].z : 0.0f;
}

hgeRect* hgeSprite::GetBoundingBox(float x, float y, hgeRect* rect) const
{
    rect->Set(x - hotX, y - hotY, x - hotX + width, y - hotY + height);
    return rect;
}

hgeRect* hgeSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale,
                                     hgeRect* rect) const
{
    if (vscale == 0)
        vscale = hscale;
    const float x1 = -hotX * hscale, y1 = -hotY * vscale;
    const float x2 = (width - hotX) * hscale, y2 = (height - hotY) * vscale;
    const float c = std::cos(rot), s = std::sin(rot);
    // The corners are the ones RenderEx draws, and the box grows to hold each in turn. A 32 by 32
    // sprite turned by 45 degrees about its centre gets a box about 45.25 wide.
    rect->Clear();
    for (auto [px, py] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}})
        rect->Encapsulate(px * c - py * s + x, px * s + py * c + y);
    return rect;
}
