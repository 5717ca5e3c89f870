/*
 * Drives a Timer with fixed frame times and checks when its actions run, when they leave the list
 * and what happens when the list changes in the middle of a pass. Add returns a shared pointer to
 * the action, so a test can finish or inspect it even after the timer has let it go. No real clock
 * is involved: time passes only through Update.
 */
#include "Corvane/Core/Timer/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using Corvane::IAction;
using Corvane::Timer;

static_assert(!std::is_copy_constructible_v<Timer>, "actions point back into their timer");
static_assert(!std::is_copy_assignable_v<Timer>, "actions point back into their timer");

namespace
{

// The tables fill this by position, so the order of the fields matters. A duration of -1 gives a
// single run per round, kEndless one that does not stop.
struct Schedule
{
    float delay;
    bool repeat;
    float interval;
    float duration;
};

// Runs `ticks` ticks of `dt` and returns one character per tick: the number of
// calls in that tick, followed by "." once the action has left the list.
std::string Firings(const Schedule& s, float dt, int ticks)
{
    Timer timer;
    int calls = 0;
    timer.Add([&] { ++calls; }, s.delay, "test", s.repeat, s.interval, s.duration, false);
    std::string out;
    for (int i = 0; i < ticks; ++i)
    {
        calls = 0;
        timer.Update(dt);
        out += char('0' + calls);
        // ticks is only an upper limit: the string ends early once the list is empty.
        if (timer.GetActionCount() == 0)
            return out + ".";
    }
    return out;
}

} // namespace

TEST(TimerTest, FiringCountsAtVariousFrameTimes)
{
    struct Case
    {
        const char* label;
        Schedule schedule;
        float dt;
        int ticks;
        const char* expected;
    };
    // The tick that uses up a delay does not run the action; the next one does. With delay 1.0 and
    // ticks of 0.4, the third tick passes the delay at 1.2, the fourth runs the action and the
    // fifth removes it, giving 00010 and the dot. For a repeat with interval 0.5 and ticks of
    // 0.25, the run is followed by one tick that ends it and two that count down, so the calls
    // fall on ticks 1, 5 and 9.
    const Case cases[] = {
        {"one-shot without delay", {0, false, 0, -1}, 0.1f, 5, "10."},
        {"one-shot after a delay", {1.0f, false, 0, -1}, 0.4f, 8, "00010."},
        {"delay shorter than a frame", {0.01f, false, 0, -1}, 0.5f, 8, "010."},
        {"delay ending exactly", {0.5f, false, 0, -1}, 0.25f, 8, "0010."},
        {"duration over three frames", {0, false, 0, 0.5f}, 0.2f, 8, "1110."},
        {"duration with one long frame", {0, false, 0, 0.5f}, 1.0f, 8, "10."},
        {"endless", {0, false, 0, Corvane::IAction::kEndless}, 0.3f, 6, "111111"},
        {"endless after a delay", {0.5f, false, 0, Corvane::IAction::kEndless}, 0.3f, 6, "001111"},
        // A repeating action runs again after its interval, whether the
        // countdown lands exactly on 0 or overshoots it.
        {"repeat, interval lands on 0", {0, true, 0.5f, -1}, 0.25f, 9, "100010001"},
        {"repeat, interval overshoots", {0, true, 0.3f, -1}, 0.25f, 9, "100010001"},
        {"repeat without interval", {0, true, 0, -1}, 0.1f, 6, "101010"},
        {"repeat after a delay", {0.2f, true, 0.1f, -1}, 0.2f, 7, "0100100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Firings(c.schedule, c.dt, c.ticks), c.expected);
    }
}

TEST(TimerTest, TimeDependentActionGetsTheFrameTimeWhileItsTimeLasts)
{
    Timer timer;
    std::vector<float> seen;
    // This overload takes the running time, 0.5, before the delay. Calls with 0, 0.2 and 0.4
    // already elapsed fit in it, and the third still gets the full 0.2, not the 0.1 that remains.
    timer.Add([&](float dt) { seen.push_back(dt); }, 0.5f, 0.0f, "test", false, 0.0f, -1.0f, false);
    for (int i = 0; i < 6; ++i)
        timer.Update(0.2f);
    EXPECT_EQ(seen, (std::vector<float>{0.2f, 0.2f, 0.2f}));
    EXPECT_EQ(timer.GetActionCount(), 0u);
}

TEST(TimerTest, ActionsRemovedDuringAPassDoNotRunAfterwards)
{
    struct Case
    {
        const char* label;
        std::function<void(Timer&, const std::shared_ptr<IAction>& later)> inFirst;
    };
    const Case cases[] = {
        {"finished", [](Timer&, const std::shared_ptr<IAction>& later) { later->Finish(); }},
        {"cleared", [](Timer& t, const std::shared_ptr<IAction>&) { t.Clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Timer timer;
        std::string calls;
        std::shared_ptr<IAction> later;
        timer.Add(
            [&]
            {
                calls += "first ";
                c.inFirst(timer, later);
            },
            0, "first", false, 0, -1, false);
        // later is set only after the first action has been added, which works because that lambda
        // captures it by reference and reads it during Update.
        later = timer.Add([&] { calls += "later "; }, 0, "later", false, 0, -1, false);
        timer.Update(0.1f);
        EXPECT_EQ(calls, "first ");
        // Finish takes effect within the same pass, so the one entry left is the first action,
        // which is removed on the following tick.
        EXPECT_EQ(timer.GetActionCount(), c.label == std::string("cleared") ? 0u : 1u);
        // A kept pointer to a removed action stays harmless.
        later->Update(0.1f);
        later->Finish();
        EXPECT_EQ(calls, "first ");
    }
}

// An action whose function throws ends the tick, but the tick lets go of
// every action it held: a cleared action is freed, and later ticks run as usual.
TEST(TimerTest, AnActionThatThrowsLeavesNothingHeld)
{
    Timer timer;
    int calls = 0;
    timer.Add([] { throw std::runtime_error("action failed"); }, 0, "failing", false, 0, -1, false);
    // Only a weak pointer is kept, so expired() below tells whether the timer still holds the
    // action.
    std::weak_ptr<IAction> later =
        timer.Add([&] { ++calls; }, 0, "later", false, 0, IAction::kEndless, false);
    EXPECT_THROW(timer.Update(0.1f), std::runtime_error);
    EXPECT_EQ(calls, 0);
    // The failing action does not run a second time, so this tick reaches the one behind it.
    timer.Update(0.1f);
    EXPECT_EQ(calls, 1);
    timer.Clear();
    EXPECT_TRUE(later.expired()) << "a cleared action is still held by the timer";
}

TEST(TimerTest, ActionsAddedDuringAPassStartOnTheNext)
{
    Timer timer;
    std::string calls;
    timer.Add(
        [&]
        {
            calls += "outer ";
            // This adds to the list while Update is walking it; the new action has to wait for the
            // next tick, though it has no delay.
            timer.Add([&] { calls += "inner "; }, 0, "inner", false, 0, -1, false);
        },
        0, "outer", false, 0, -1, false);
    timer.Update(0.1f);
    EXPECT_EQ(calls, "outer ");
    timer.Update(0.1f);
    EXPECT_EQ(calls, "outer inner ");
}

TEST(TimerTest, PausedFlagIsForTheOwnerAndClearEmptiesTheList)
{
    Timer timer;
    int calls = 0;
    auto kept = timer.Add([&] { ++calls; }, 0, "endless", false, 0, IAction::kEndless, false);
    timer.Add([&] { ++calls; }, 5, "waiting", false, 0, -1, false);
    timer.SetPaused(true);
    EXPECT_TRUE(timer.IsPaused());
    timer.Update(0.1f); // the timer itself does not look at the flag
    EXPECT_EQ(calls, 1);
    timer.Clear();
    EXPECT_EQ(timer.GetActionCount(), 0u);
    // The shared pointer outlives the removal, and the action itself knows that it is no longer in
    // a timer.
    EXPECT_FALSE(kept->IsScheduled());
    timer.Update(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST(TimerTest, ActionAccessors)
{
    Timer timer;
    auto action = timer.Add([] {}, 2.0f, "a", true, 0.5f, 3.0f, false);
    EXPECT_EQ(action->GetDelay(), 2.0f);
    EXPECT_TRUE(action->GetRepeat());
    EXPECT_EQ(action->GetInterval(), 0.5f);
    EXPECT_EQ(action->GetDuration(), 3.0f);
    action->SetDelay(0.0f);
    action->SetInterval(1.0f);
    EXPECT_EQ(action->GetDelay(), 0.0f);
    EXPECT_EQ(action->GetInterval(), 1.0f);
}
