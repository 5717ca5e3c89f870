/*
 * Draws simple debug-style shapes through the platform and answers corner questions about
 * rectangles. The drawing functions take the platform for the length of one call and draw nothing
 * when there is none. The corner getters build on the four edge getters, so they accept rectangles
 * whose corners are swapped.
 */
#include "Corvane/Graphics/RenderHelpers.h"

#include "Corvane/Graphics/ScopedHge.h"

#include <algorithm>

namespace Corvane
{
namespace
{

constexpr float kLineZ = 0.5f;

} // namespace

void RenderFilledRect(const SRect& r)
{
    CScopedHge hge;
    if (!hge)
        return;
    // Zeroed first, which leaves the texture handle at 0 and the depth and texture coordinates
    // defined; only positions, colour and blend are filled in below.
    hgeQuad q{};
    SetQuadRect(r, q);
    SetQuadColor(0xAA00000F, q);
    q.blend = BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_NOZWRITE;
    hge->Gfx_RenderQuad(&q);
}

void RenderRectOutline(const SRect& r, DWORD color)
{
    CScopedHge hge;
    if (!hge)
        return;
    const float x2 = r.x + r.width;
    const float y2 = r.y + r.height;
    hge->Gfx_RenderLine(r.x, r.y, x2, r.y, color, kLineZ);
    hge->Gfx_RenderLine(r.x, y2, x2, y2, color, kLineZ);
    hge->Gfx_RenderLine(r.x, r.y, r.x, y2, color, kLineZ);
    hge->Gfx_RenderLine(x2, r.y, x2, y2, color, kLineZ);
}

void RenderTransformedRectOutline(const CMatrix2D& m, const hgeRect& rect, DWORD color)
{
    CScopedHge hge;
    if (!hge)
        return;
    // The corners are put in order before the mapping and joined in ring order afterwards, so a
    // rotation or shear gives a slanted outline and not its bounding box.
    const SPoint tl = m.TransformPoint(GetRectTopLeft(rect));
    const SPoint tr = m.TransformPoint(GetRectTopRight(rect));
    const SPoint br = m.TransformPoint(GetRectBottomRight(rect));
    const SPoint bl = m.TransformPoint(GetRectBottomLeft(rect));
    hge->Gfx_RenderLine(tl.x, tl.y, tr.x, tr.y, color, kLineZ);
    hge->Gfx_RenderLine(tr.x, tr.y, br.x, br.y, color, kLineZ);
    hge->Gfx_RenderLine(br.x, br.y, bl.x, bl.y, color, kLineZ);
    hge->Gfx_RenderLine(bl.x, bl.y, tl.x, tl.y, color, kLineZ);
}

void RenderCross(float x, float y, DWORD color)
{
    CScopedHge hge;
    if (!hge)
        return;
    hge->Gfx_RenderLine(x - 10, y - 10, x + 10, y + 10, color, kLineZ);
    hge->Gfx_RenderLine(x - 10, y + 10, x + 10, y - 10, color, kLineZ);
}

void SetQuadRect(const SRect& r, hgeQuad& q)
{
    // A rectangle at (10, 20) sized 30 x 40 gives (10, 20), (40, 20), (40, 60), (10, 60).
    q.v[0].x = r.x;
    q.v[0].y = r.y;
    q.v[1].x = r.x + r.width;
    q.v[1].y = r.y;
    q.v[2].x = r.x + r.width;
    q.v[2].y = r.y + r.height;
    q.v[3].x = r.x;
    q.v[3].y = r.y + r.height;
}

void SetQuadColor(DWORD color, hgeQuad& q)
{
    for (hgeVertex& v : q.v)
        v.col = color;
}

float GetRectLeft(const hgeRect& r)
{
    // With x1 = 30 and x2 = 10 the left edge is 10, and GetRectRight gives 30.
    return std::min(r.x1, r.x2);
}

float GetRectTop(const hgeRect& r)
{
    return std::min(r.y1, r.y2);
}

float GetRectRight(const hgeRect& r)
{
    return std::max(r.x1, r.x2);
}

float GetRectBottom(const hgeRect& r)
{
    return std::max(r.y1, r.y2);
}

SPoint GetRectTopLeft(const hgeRect& r)
{
    return SPoint(GetRectLeft(r), GetRectTop(r));
}

SPoint GetRectTopRight(const hgeRect& r)
{
    return SPoint(GetRectRight(r), GetRectTop(r));
}

SPoint GetRectBottomLeft(const hgeRect& r)
{
    return SPoint(GetRectLeft(r), GetRectBottom(r));
}

SPoint GetRectBottomRight(const hgeRect& r)
{
    return SPoint(GetRectRight(r), GetRectBottom(r));
}

} // namespace Corvane
