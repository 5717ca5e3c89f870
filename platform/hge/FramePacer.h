// The adaptive frame delay: a smoothed frame time turned into extra
// milliseconds to wait before the next frame.
#pragma once

namespace platform::hge
{

class FramePacer
{
public:
    // w: milliseconds spent in the frame just run; fixedDelta: the frame delta of the
    // frame rate (0 when unlimited). Returns the extra delay in milliseconds.
    int Update(float w, int fixedDelta);
    float Smoothed() const { return smoothed_; }

private:
    float smoothed_ = 0.0f;
};

} // namespace platform::hge
