/*
 * Calls a stored function at each step until the duration falls below zero.
 */
#include "Corvane/Core/Timer/Action.h"

#include <utility>

namespace Corvane
{

Action::Action(std::function<void()> function_, float delay_, bool repeat_, float interval_, float duration_)
    : IAction(delay_, repeat_, interval_, duration_), function(std::move(function_))
{
}

Action::~Action() = default;

bool Action::Step(float dt)
{
    if (duration != kEndless)
    {
        // Tested before subtracting, so a duration of 0 still gives one call.
        if (duration < 0.0f)
            return false;
        duration -= dt;
    }
    if (function)
        function();
    return true;
}

} // namespace Corvane
