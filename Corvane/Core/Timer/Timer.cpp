#include "Corvane/Core/Timer/Timer.h"

#include "Corvane/Core/Timer/Action.h"
#include "Corvane/Core/Timer/TimeDependentAction.h"

#include <utility>

namespace Corvane
{

Timer::Timer() = default;

Timer::~Timer()
{
    Clear();
}

std::shared_ptr<IAction> Timer::Add(std::function<void()> function, float delay, const std::string&,
                                    bool repeat, float interval, float duration, bool)
{
    if (duration == -1.0f)
        duration = 0.0f;
    return Schedule(std::make_shared<Action>(std::move(function), delay, repeat, interval, duration));
}

std::shared_ptr<IAction> Timer::Add(std::function<void(float)> function, float time, float delay,
                                    const std::string&, bool repeat, float interval, float duration, bool)
{
    if (duration == -1.0f)
        duration = time;
    return Schedule(
        std::make_shared<TimeDependentAction>(std::move(function), time, delay, repeat, interval, duration));
}

std::shared_ptr<IAction> Timer::Schedule(std::shared_ptr<IAction> action)
{
    actions.push_back(action);
    const auto entry = std::prev(actions.end());
    action->removal = [this, entry] { actions.erase(entry); };
    return action;
}

void Timer::Update(float dt)
{
    // A function called from a tick may tick this timer again: only the outer
    // tick uses the kept snapshot buffer.
    std::vector<std::shared_ptr<IAction>> nested;
    std::vector<std::shared_ptr<IAction>>& pass = updating ? nested : snapshot;
    const bool outer = !updating;
    updating = true;
    // Also when an action throws: the pass lets go of every action it holds
    // (a cleared one would otherwise live on in the kept buffer).
    struct SPassEnd
    {
        std::vector<std::shared_ptr<IAction>>& pass;
        bool& updating;
        bool outer;
        ~SPassEnd()
        {
            pass.clear();
            if (outer)
                updating = false;
        }
    } end{pass, updating, outer};
    pass.assign(actions.begin(), actions.end());
    for (size_t i = 0; i < pass.size(); ++i)
    {
        std::shared_ptr<IAction> action = pass[i];
        if (action->IsScheduled())
            action->Update(dt);
    }
}

void Timer::Clear()
{
    while (!actions.empty())
    {
        std::shared_ptr<IAction> first = actions.front();
        first->Finish();
        // An action that lost its removal callback cannot leave by itself.
        if (!actions.empty() && actions.front() == first)
            actions.pop_front();
    }
}

} // namespace Corvane
