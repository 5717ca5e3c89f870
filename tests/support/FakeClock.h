// A clock for loop tests: time moves only when the loop sleeps or the test says so,
// plus an optional small step on every reading (for loops that wait by polling).
#pragma once

#include "platform/hge/Clock.h"

#include <functional>

namespace testing_support
{

class FakeClock : public platform::hge::Clock
{
public:
    double now = 1000.0;
    double stepPerReading = 0.0;
    int sleeps = 0;
    // Called after every sleep with the new time: something that happens
    // while the loop naps (a signal, a late event).
    std::function<void(double)> onSleep;

    double NowMs() override
    {
        now += stepPerReading;
        return now;
    }
    void SleepMs(int ms) override
    {
        ++sleeps;
        now += ms;
        if (onSleep)
            onSleep(now);
    }
    void Advance(double ms) { now += ms; }
};

} // namespace testing_support
