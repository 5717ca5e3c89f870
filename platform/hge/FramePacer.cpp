#include "platform/hge/FramePacer.h"

namespace platform::hge
{

int FramePacer::Update(float w, int fixedDelta)
{
    float& s = smoothed_;
    float k = 0.05f;
    if (s * 1.1f < w && s > 15.0f)
        k = 0.4f;
    else if (0.75f * s < w && w < s)
        k = 0.001f;
    s = s + k * (w - s);
    int g = int(s);
    if (g != 0)
    {
        // Frame times of a second or more leave nothing to divide by; they stay as they are.
        const float d = 1.0f - float(1000 % g) / 1000.0f;
        if (d > 0.0f)
            g = int(float(g) / d);
    }
    return g > fixedDelta ? g - fixedDelta : 0;
}

} // namespace platform::hge
