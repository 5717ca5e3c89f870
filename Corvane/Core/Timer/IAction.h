// One piece of timed work on a Timer: waits out its delay, runs for its
// duration, then ends (leaving its timer) or waits its interval and starts again.
//
// The base only counts time; Action calls a function each step and
// TimeDependentAction a function of the frame time. Actions are made by
// Timer::Add and always held by shared pointers.
#pragma once

#include <functional>

namespace Corvane
{

class Timer;

class IAction
{
public:
    // A duration of exactly this value never runs out.
    static constexpr float kEndless = -8.0f;

    IAction(float delay, bool repeat, float interval, float duration);
    virtual ~IAction();
    IAction(const IAction&) = delete;
    IAction& operator=(const IAction&) = delete;

    // One tick: counts the delay down, steps, and ends or restarts the run.
    virtual void Update(float dt);
    // One step of the work; false when this run is over.
    virtual bool Step(float dt);
    // Starts the next run of a repeating action.
    virtual void Restart();

    // Takes the action out of its timer (nothing when it is in none).
    void Finish();
    // Still in a timer's list.
    bool IsScheduled() const { return static_cast<bool>(removal); }

    float GetDelay() const { return delay; }
    void SetDelay(float v) { delay = v; }
    bool GetRepeat() const { return repeat; }
    float GetInterval() const { return interval; }
    void SetInterval(float v)
    {
        interval = v;
        intervalCountdown = v;
    }
    float GetDuration() const { return duration; }

protected:
    friend class Timer;

    std::function<void()> removal; // set by the owning timer
    float delay;
    bool repeat;
    float intervalCountdown;
    float interval;
    float duration;
};

} // namespace Corvane
