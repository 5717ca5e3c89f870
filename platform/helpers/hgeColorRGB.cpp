/*
 * Converts between packed ARGB bytes and float channels; Clamp and GetHWColor both go through
 * Clamp01, so a channel out of range cannot spill into its neighbour's bits when packed.
 */
#include "platform/helpers/hgeColorRGB.h"

namespace
{

float Clamp01(float v)
{
    return v > 0 ? (v < 1 ? v : 1) : 0; // NaN becomes 0
}

DWORD Byte(float v)
{
    return DWORD(Clamp01(v) * 255.0f);
}

} // namespace

void hgeColorRGB::Clamp()
{
    r = Clamp01(r);
    g = Clamp01(g);
    b = Clamp01(b);
    a = Clamp01(a);
}

void hgeColorRGB::SetHWColor(DWORD col)
{
    a = float(GETA(col)) / 255.0f;
    r = float(GETR(col)) / 255.0f;
    g = float(GETG(col)) / 255.0f;
    b = float(GETB(col)) / 255.0f;
}

DWORD hgeColorRGB::GetHWColor() const
{
    return (Byte(a) << 24) | (Byte(r) << 16) | (Byte(g) << 8) | Byte(b);
}
