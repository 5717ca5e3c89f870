// The system's monotonic clock, through SDL.
#pragma once

#include "platform/hge/Clock.h"

#include <cstdint>

namespace platform::hge
{

class SdlClock : public Clock
{
public:
    SdlClock();
    double NowMs() override;
    void SleepMs(int ms) override;

private:
    uint64_t frequency_;
    uint64_t start_;
};

} // namespace platform::hge
