// Position keys of an animation effector along a curve, for the scripts and
// the found-object flight.
#pragma once

class hgeVector;

namespace OrvexFramework
{
class CAnimationEffector;
}

namespace Corvane
{

// n + 1 keys on the x and y channels of `effector` along the cubic Bezier
// curve from p0 to p3 (control points c1 near p0, c2 near p3), at the times
// start + duration * i / n. No effector: nothing. More than
// kMaxSplineKeyCount segments are cut down to that number (logged).
constexpr unsigned kMaxSplineKeyCount = 4096;
void MakePositionKeysBySpline(OrvexFramework::CAnimationEffector* effector, const hgeVector& p0,
                              const hgeVector& c1, const hgeVector& p3, const hgeVector& c2, unsigned n,
                              float duration, float start);

} // namespace Corvane
