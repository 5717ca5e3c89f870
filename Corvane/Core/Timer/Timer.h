// The scheduler of timed work. A timer holds a list of actions; its owner ticks
// it once a frame with the frame time. The paused flag is for the owner, which
// skips Update while it is set.
//
// Actions added during a tick get their first tick on the next one; an action
// removed during a tick (by Finish or Clear) is not ticked again.
#pragma once

#include "Corvane/Core/HandleTarget.h"
#include "Corvane/Core/Timer/IAction.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class Timer : public CHandleTarget
{
public:
    Timer();
    ~Timer();

    // Registers the script class "Timer" (TimerScript.cpp).
    static bool RegisterScriptClass();
    // Every listed action points back at its place in this timer.
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Calls `function` once the delay has run out, then at every tick while the
    // duration lasts (-1: one call; -8: endless). `name` and `flag` are labels only.
    std::shared_ptr<IAction> Add(std::function<void()> function, float delay, const std::string& name,
                                 bool repeat, float interval, float duration, bool flag);
    // Calls `function` with the frame time while `time` lasts (duration -1: as long as `time`).
    std::shared_ptr<IAction> Add(std::function<void(float)> function, float time, float delay,
                                 const std::string& name, bool repeat, float interval, float duration,
                                 bool flag);

    void Update(float dt);
    // Ends every action.
    void Clear();

    bool IsPaused() const { return paused; }
    void SetPaused(bool v) { paused = v; }
    size_t GetActionCount() const { return actions.size(); }

private:
    std::shared_ptr<IAction> Schedule(std::shared_ptr<IAction> action);

    std::list<std::shared_ptr<IAction>> actions;
    bool paused = false;
    bool updating = false;
    std::vector<std::shared_ptr<IAction>> snapshot; // reused between ticks
};

} // namespace Corvane
