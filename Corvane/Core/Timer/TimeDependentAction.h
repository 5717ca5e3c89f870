// A timed action that calls a function of the frame time at each step, for as
// long as its time lasts.
#pragma once

#include "Corvane/Core/Timer/IAction.h"

#include <functional>

namespace Corvane
{

class TimeDependentAction : public IAction
{
public:
    TimeDependentAction(std::function<void(float)> function, float time, float delay, bool repeat,
                        float interval, float duration);
    ~TimeDependentAction() override;

    bool Step(float dt) override;
    void Restart() override;

    float GetTimeLeft() const { return timeLeft; }

private:
    std::function<void(float)> function;
    float timeLeft;
    float totalTime;
};

} // namespace Corvane
