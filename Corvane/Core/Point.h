// A float point in screen pixels; (0, 0) is its empty value.
#pragma once

namespace Corvane
{

struct SPoint
{
    float x = 0.0f;
    float y = 0.0f;

    SPoint() = default;
    SPoint(float x_, float y_) : x(x_), y(y_) {}

    bool IsEmpty() const { return x == 0.0f && y == 0.0f; }
    bool operator==(const SPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const SPoint& o) const { return !(*this == o); }

    // point := centre + (point - centre) rotated by angle (radians).
    static void RotateAround(SPoint& point, const SPoint& centre, float angle);
};

} // namespace Corvane
