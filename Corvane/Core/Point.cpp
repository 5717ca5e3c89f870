/*
 * Turns a point about a centre.
 */
#include "Corvane/Core/Point.h"

#include <cmath>

namespace Corvane
{

void SPoint::RotateAround(SPoint& point, const SPoint& centre, float angle)
{
    // Both offsets are taken before point.x is overwritten, because the new y needs the old x.
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    point.x = centre.x + c * dx - s * dy;
    point.y = centre.y + s * dx + c * dy;
}

} // namespace Corvane
