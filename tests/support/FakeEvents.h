// An event source for loop and input tests: events wait in a queue, each with
// the clock time from which on it is delivered.
#pragma once

#include "platform/hge/Clock.h"
#include "platform/hge/EventSource.h"

#include <deque>

namespace testing_support
{

class FakeEvents : public platform::hge::EventSource
{
public:
    using SystemEvent = platform::hge::SystemEvent;

    explicit FakeEvents(platform::hge::Clock& clock) : clock_(clock) {}

    // Delivered at the next poll (or once the clock reaches `at`).
    void Push(const SystemEvent& e, double at = 0.0) { queue_.push_back({e, at}); }
    void Key(int vk, bool down, int modifiers = 0, double at = 0.0)
    {
        SystemEvent e;
        e.type = down ? SystemEvent::KeyDown : SystemEvent::KeyUp;
        e.key = vk;
        e.modifiers = modifiers;
        Push(e, at);
    }
    void Simple(SystemEvent::Type type, double at = 0.0)
    {
        SystemEvent e;
        e.type = type;
        Push(e, at);
    }
    bool Empty() const { return queue_.empty(); }

    bool Poll(SystemEvent& event) override
    {
        if (queue_.empty() || queue_.front().at > clock_.NowMs())
            return false;
        event = queue_.front().event;
        queue_.pop_front();
        return true;
    }

private:
    struct Timed
    {
        SystemEvent event;
        double at;
    };
    platform::hge::Clock& clock_;
    std::deque<Timed> queue_;
};

} // namespace testing_support
