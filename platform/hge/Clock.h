// Where the main loop gets its time and how it waits. The platform uses the
// system clock; tests hand in their own so that frame times are exact.
#pragma once

namespace platform::hge
{

class Clock
{
public:
    virtual ~Clock() = default;
    virtual double NowMs() = 0;       // milliseconds from any fixed start
    virtual void SleepMs(int ms) = 0; // gives the processor away for about `ms`
};

} // namespace platform::hge
