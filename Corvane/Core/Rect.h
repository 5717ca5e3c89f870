// A float rectangle in screen pixels. All four fields 0 is the empty value,
// which stands for "no rectangle" (for clipping: no limit).
#pragma once

namespace Corvane
{

struct SRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    SRect() = default;
    SRect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    bool IsEmpty() const { return x == 0.0f && y == 0.0f && width == 0.0f && height == 0.0f; }
    float GetRight() const { return x + width; }
    float GetBottom() const { return y + height; }

    // The bounding box of both; an empty operand gives the other.
    static SRect Union(const SRect& a, const SRect& b);
    // The common part; an empty operand gives the other. Touching edges give a
    // zero width or height; rectangles apart give the empty value.
    static SRect Intersect(const SRect& a, const SRect& b);
    static bool Intersects(const SRect& a, const SRect& b) { return !Intersect(a, b).IsEmpty(); }

    bool operator==(const SRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const SRect& o) const { return !(*this == o); }
};

} // namespace Corvane
