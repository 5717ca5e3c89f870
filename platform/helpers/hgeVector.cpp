/*
 * Holds the vector operations that need square roots or trigonometry; Normalize and Rotate change
 * the vector in place and return it for chaining.
 */
#include "platform/helpers/hgeVector.h"

#include <algorithm>
#include <cmath>

float hgeVector::Length() const
{
    return std::sqrt(x * x + y * y);
}

float hgeVector::Angle(const hgeVector* v) const
{
    if (!v)
        return std::atan2(y, x);
    hgeVector s = *this, t = *v;
    s.Normalize();
    t.Normalize();
    // Rounding can push the dot product slightly past 1, where acos would give NaN.
    return std::acos(std::clamp(s.Dot(&t), -1.0f, 1.0f));
}

hgeVector* hgeVector::Normalize()
{
    const float length = Length();
    if (length > 0)
    {
        x /= length;
        y /= length;
    }
    return this;
}

hgeVector* hgeVector::Rotate(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    // Kept apart because the next line still needs the old x.
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    return this;
}
