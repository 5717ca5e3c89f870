/*
 * Hands the frame time to a stored function while both the duration and a separate time budget
 * last.
 */
#include "Corvane/Core/Timer/TimeDependentAction.h"

#include <utility>

namespace Corvane
{

TimeDependentAction::TimeDependentAction(std::function<void(float)> function_, float time, float delay_,
                                         bool repeat_, float interval_, float duration_)
    : IAction(delay_, repeat_, interval_, duration_), function(std::move(function_)), timeLeft(time),
      totalTime(time)
{
}

TimeDependentAction::~TimeDependentAction() = default;

bool TimeDependentAction::Step(float dt)
{
    if (duration != kEndless)
    {
        if (duration < 0.0f)
            return false;
        duration -= dt;
    }
    // With 1.0 left and steps of 0.5, calls happen at 1.0, 0.5 and 0.0.
    if (timeLeft < 0.0f)
        return false;
    timeLeft -= dt;
    if (function)
        function(dt);
    return true;
}

void TimeDependentAction::Restart()
{
    IAction::Restart();
    // A spent budget would end the next run at once.
    timeLeft = totalTime;
}

} // namespace Corvane
