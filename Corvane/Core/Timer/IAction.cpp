#include "Corvane/Core/Timer/IAction.h"

#include <utility>

namespace Corvane
{

IAction::IAction(float delay_, bool repeat_, float interval_, float duration_)
    : delay(delay_), repeat(repeat_), intervalCountdown(interval_), interval(interval_), duration(duration_)
{
}

IAction::~IAction() = default;

void IAction::Update(float dt)
{
    // A finished action is inert, even for someone who still holds it.
    if (!IsScheduled())
        return;
    if (delay > 0.0f)
    {
        delay -= dt;
        return;
    }
    if (Step(dt))
        return;
    if (!repeat)
    {
        Finish();
        return;
    }
    if (intervalCountdown > 0.0f)
    {
        intervalCountdown -= dt;
        return;
    }
    // The interval is over (exactly or with an overshoot, which the next delay
    // carries). The run that ended used up its duration, so the next run gets a
    // fresh one; otherwise a repeating action would sit in its timer for ever
    // without running again.
    delay = intervalCountdown;
    intervalCountdown = 0.0f;
    if (duration < 0.0f && duration != kEndless)
        duration = 0.0f;
    Restart();
}

bool IAction::Step(float dt)
{
    if (duration == kEndless)
        return true;
    if (duration >= 0.0f)
    {
        duration -= dt;
        return true;
    }
    return false;
}

void IAction::Restart()
{
    intervalCountdown = interval;
}

void IAction::Finish()
{
    if (!removal)
        return;
    // The call may drop the last owner of this action: work on a copy only.
    std::function<void()> callback = std::move(removal);
    removal = nullptr;
    callback();
}

} // namespace Corvane
