// Which of the messages that keep coming from one place a log writes: the
// first FULL_COPIES from a place in full, the later ones only counted. The
// count is told at most once every REPORT_SECONDS per place, with the message
// that finds the time come, and whatever is still counted at the end of a run
// is handed over by TakeLeftOut. A place is whatever the caller says makes two
// messages the same (the text of a row, the stack of a script error).
//
// At most MAX_PLACES places are remembered; past that, places with nothing
// counted are forgotten (they may then be written in full again), so the
// memory stays bounded whatever comes. Not locked: its owner's lock serves.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::hge
{

class RepeatFilter
{
public:
    static constexpr unsigned FULL_COPIES = 3;
    static constexpr double REPORT_SECONDS = 5.0;
    static constexpr size_t MAX_PLACES = 1024;

    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    static double SteadySeconds();

    explicit RepeatFilter(Clock clock = &SteadySeconds);
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    struct Verdict
    {
        bool write = true;         // write this message in full
        unsigned long leftOut = 0; // when not 0: say now that this many were left out,
        double seconds = 0.0;      // over this many seconds
    };
    Verdict Admit(const std::string& place);

    struct LeftOut
    {
        std::string place;
        unsigned long count;
        double seconds;
    };
    // The counts not told yet, oldest place first; they start again from 0.
    std::vector<LeftOut> TakeLeftOut();

    // Every place is new again.
    void Clear();

private:
    struct SPlace
    {
        unsigned copies = 0;
        unsigned long leftOut = 0;
        double since = 0.0; // the last copy written or count told
        unsigned long order = 0;
    };

    Clock m_clock;
    std::unordered_map<std::string, SPlace> m_places;
    unsigned long m_nextOrder = 0;
};

} // namespace platform::hge
