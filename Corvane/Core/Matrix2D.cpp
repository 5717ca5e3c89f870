/*
 * Composes affine transforms and applies them: Rotate, Scale and Translate each build a simple
 * matrix and hand it to Multiply, and quads and points go through the in-place TransformPoint.
 */
#include "Corvane/Core/Matrix2D.h"

#include "platform/hge/hge.h"

#include <cmath>

// Order matters: Scale(2, 2) then Translate(3, 0) takes (1, 0) to (5, 0), the reverse order to (8,
// 0).
CMatrix2D& CMatrix2D::Multiply(const CMatrix2D& o)
{
    // Later lines still need the old fields after the first ones are overwritten.
    const CMatrix2D a = *this;
    m11 = a.m11 * o.m11 + a.m12 * o.m21;
    m12 = a.m11 * o.m12 + a.m12 * o.m22;
    m21 = a.m21 * o.m11 + a.m22 * o.m21;
    m22 = a.m21 * o.m12 + a.m22 * o.m22;
    dx = a.dx * o.m11 + a.dy * o.m21 + o.dx;
    dy = a.dx * o.m12 + a.dy * o.m22 + o.dy;
    return *this;
}

CMatrix2D& CMatrix2D::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Multiply(CMatrix2D(c, s, -s, c, 0.0f, 0.0f));
}

CMatrix2D& CMatrix2D::Scale(float sx, float sy)
{
    return Multiply(CMatrix2D(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f));
}

CMatrix2D& CMatrix2D::Translate(float tx, float ty)
{
    return Multiply(CMatrix2D(1.0f, 0.0f, 0.0f, 1.0f, tx, ty));
}

void CMatrix2D::TransformPoint(float& x, float& y) const
{
    // y needs the x from before the change.
    const float px = x;
    const float py = y;
    x = px * m11 + py * m21 + dx;
    y = px * m12 + py * m22 + dy;
}

Corvane::SPoint CMatrix2D::TransformPoint(const Corvane::SPoint& p) const
{
    Corvane::SPoint r = p;
    TransformPoint(r.x, r.y);
    return r;
}

void CMatrix2D::TransformQuad(hgeQuad& quad) const
{
    for (hgeVertex& v : quad.v)
        TransformPoint(v.x, v.y);
}
