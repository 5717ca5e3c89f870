// An affine transform for row vectors: (x, y) maps to
// (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy). The default value is the identity.
#pragma once

#include "Corvane/Core/Point.h"

struct hgeQuad;

class CMatrix2D
{
public:
    CMatrix2D() = default;
    CMatrix2D(float m11_, float m12_, float m21_, float m22_, float dx_, float dy_)
        : m11(m11_), m12(m12_), m21(m21_), m22(m22_), dx(dx_), dy(dy_)
    {
    }

    // Each changes the matrix in place: the given transform is applied after this one.
    CMatrix2D& Multiply(const CMatrix2D& other);
    CMatrix2D& Rotate(float angle);
    CMatrix2D& Scale(float sx, float sy);
    CMatrix2D& Translate(float tx, float ty);

    // Maps x and y of the four vertices; depth, colour and texture coordinates stay.
    void TransformQuad(hgeQuad& quad) const;
    Corvane::SPoint TransformPoint(const Corvane::SPoint& p) const;
    void TransformPoint(float& x, float& y) const;

    float m11 = 1.0f, m12 = 0.0f;
    float m21 = 0.0f, m22 = 1.0f;
    float dx = 0.0f, dy = 0.0f;
};
