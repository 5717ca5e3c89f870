// Rectangle drawing on top of the platform's lines and quads, and small
// helpers for corner rectangles (x1, y1, x2, y2 with the corners in either
// order). Colours are ARGB.
#pragma once

#include "Corvane/Core/Matrix2D.h"
#include "Corvane/Core/Point.h"
#include "Corvane/Core/Rect.h"
#include "platform/helpers/hgeRect.h"
#include "platform/hge/hge.h"

namespace Corvane
{

// One untextured quad over r in 0xAA00000F, colour-add and alpha-blend.
void RenderFilledRect(const SRect& r);
void RenderRectOutline(const SRect& r, DWORD color);
// The four corners of `rect`, each mapped by m, joined by four lines.
void RenderTransformedRectOutline(const CMatrix2D& m, const hgeRect& rect, DWORD color);
// Two diagonal lines 20 pixels long crossing at (x, y).
void RenderCross(float x, float y, DWORD color);

// Vertex positions 0..3 := the corners of r, clockwise from the top left.
void SetQuadRect(const SRect& r, hgeQuad& q);
void SetQuadColor(DWORD color, hgeQuad& q);

float GetRectLeft(const hgeRect& r);
float GetRectTop(const hgeRect& r);
float GetRectRight(const hgeRect& r);
float GetRectBottom(const hgeRect& r);
SPoint GetRectTopLeft(const hgeRect& r);
SPoint GetRectTopRight(const hgeRect& r);
SPoint GetRectBottomLeft(const hgeRect& r);
SPoint GetRectBottomRight(const hgeRect& r);

} // namespace Corvane
