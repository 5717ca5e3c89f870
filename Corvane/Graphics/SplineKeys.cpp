/*
 * Samples a cubic Bezier curve at evenly spaced parameters and stores each point as two keys of
 * equal time, x on channel 1 and y on channel 2.
 */
#include "Corvane/Graphics/SplineKeys.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/AnimationEffector.h"
#include "platform/helpers/hgeVector.h"

#include <string>

namespace Corvane
{

void MakePositionKeysBySpline(OrvexFramework::CAnimationEffector* effector, const hgeVector& p0,
                              const hgeVector& c1, const hgeVector& p3, const hgeVector& c2, unsigned n,
                              float duration, float start)
{
    if (!effector)
        return;
    if (n > kMaxSplineKeyCount)
    {
        CHtmlLog::GetInstance().Warning("MakePositionKeysBySpline: " + std::to_string(n) +
                                        " keys asked for, " + std::to_string(kMaxSplineKeyCount) + " made");
        n = kMaxSplineKeyCount;
    }
    const float step = 1.0f / float(n);
    float t = 0.0f;
    // The upper bound is inclusive so that the end point gets a key: n 4, duration 2 and start 1
    // give keys at 1, 1.5, 2, 2.5 and 3.
    for (unsigned i = 0; i <= n; ++i)
    {
        const float u = 1.0f - t;
        // The four weights add up to 1; at t 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const float a = u * u * u;
        const float b = 3.0f * t * u * u;
        const float c = 3.0f * t * t * u;
        const float d = t * t * t;
        const float x = p0.x * a + c1.x * b + c2.x * c + p3.x * d;
        const float y = p0.y * a + c1.y * b + c2.y * c + p3.y * d;
        const float time = t * duration + start;
        effector->SetKey(1, time, x);
        effector->SetKey(2, time, y);
        t += step;
    }
}

} // namespace Corvane
