// A timed action that calls a function without arguments at each step.
#pragma once

#include "Corvane/Core/Timer/IAction.h"

#include <functional>

namespace Corvane
{

class Action : public IAction
{
public:
    Action(std::function<void()> function, float delay, bool repeat, float interval, float duration);
    ~Action() override;

    bool Step(float dt) override;

private:
    std::function<void()> function;
};

} // namespace Corvane
