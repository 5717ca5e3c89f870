// A colour as four floats, 0..1 per channel, for colours that are worked on
// (particles fading from one colour to another).
#pragma once

#include "platform/hge/hge.h"

class hgeColorRGB
{
public:
    float r = 0, g = 0, b = 0, a = 0;

    hgeColorRGB() = default;
    hgeColorRGB(float _r, float _g, float _b, float _a) : r(_r), g(_g), b(_b), a(_a) {}
    explicit hgeColorRGB(DWORD col) { SetHWColor(col); }

    hgeColorRGB operator-(const hgeColorRGB& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    hgeColorRGB operator+(const hgeColorRGB& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    hgeColorRGB operator*(const hgeColorRGB& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    hgeColorRGB operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    hgeColorRGB operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    hgeColorRGB& operator+=(const hgeColorRGB& c) { return *this = *this + c; }
    hgeColorRGB& operator-=(const hgeColorRGB& c) { return *this = *this - c; }
    hgeColorRGB& operator*=(float s) { return *this = *this * s; }
    bool operator==(const hgeColorRGB& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const hgeColorRGB& c) const { return !(*this == c); }

    // Keeps every channel within 0..1.
    void Clamp();
    void SetHWColor(DWORD col);
    // Packed ARGB: each channel, held within 0..1, times 255, truncated.
    DWORD GetHWColor() const;
};

using hgeColor = hgeColorRGB;
