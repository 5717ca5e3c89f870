// A textured quad drawn through the platform: a rectangle of a texture with a
// hot spot (the point placed at the drawing position), colour and z per
// vertex, blend mode and flips.
#pragma once

#include "platform/helpers/hgeRect.h"
#include "platform/hge/hge.h"

class hgeSprite
{
public:
    // `tex` may be 0 for an untextured quad; x, y, w, h are texture pixels.
    hgeSprite(HTEXTURE tex, float x, float y, float w, float h);
    hgeSprite(const hgeSprite& other);
    hgeSprite& operator=(const hgeSprite& other);
    virtual ~hgeSprite(); // animations and the program's own sprites are deleted through this class

    void Render(float x, float y);
    // `vscale` 0 means the same as `hscale`.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    void RenderStretch(float x1, float y1, float x2, float y2);
    // Corners clockwise from the top left.
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    void SetTexture(HTEXTURE tex);
    void SetTextureRect(float x, float y, float w, float h, bool adjSize = true);
    // i in 0..3 sets one vertex, -1 all four; other values are ignored.
    void SetColor(DWORD col, int i = -1)
    {
        if (i == -1)
        {
            for (hgeVertex& v : quad.v)
                v.col = col;
        }
        else if (i >= 0 && i < 4)
            quad.v[i].col = col;
    }
    void SetZ(float z, int i = -1);
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetHotSpot(float x, float y)
    {
        hotX = x;
        hotY = y;
    }
    // `bHotSpot`: the hot spot mirrors with the picture.
    void SetFlip(bool bX, bool bY, bool bHotSpot = false);

    HTEXTURE GetTexture() const { return quad.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const;
    // Vertex colour / z; an index outside 0..3 gives 0.
    DWORD GetColor(int i = 0) const;
    float GetZ(int i = 0) const;
    int GetBlendMode() const { return quad.blend; }
    void GetHotSpot(float* x, float* y) const
    {
        *x = hotX;
        *y = hotY;
    }
    void GetFlip(bool* bX, bool* bY) const
    {
        *bX = bXFlip;
        *bY = bYFlip;
    }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    // The drawn rectangle at (x, y) without / with rotation and scale.
    hgeRect* GetBoundingBox(float x, float y, hgeRect* rect) const;
    hgeRect* GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, hgeRect* rect) const;

protected:
    // Points the texture coordinates at (x, y, w, h), keeping the flips.
    void SetQuadTexture(float x, float y, float w, float h);

    HGE* hge = nullptr;
    hgeQuad quad{};
    float tx = 0, ty = 0, width = 0, height = 0; // the texture rectangle
    float tex_width = 1, tex_height = 1;         // the texture as created
    float hotX = 0, hotY = 0;
    bool bXFlip = false, bYFlip = false, bHSFlip = false;
};
