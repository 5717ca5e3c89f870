// The platform's log file: emptied when it is named, then one line per entry,
// each whole or not at all (a line a full disk has no room for is left out).
// Safe to write from any thread.
//
// Bounded whatever the program is made to log: a line written again and
// again is written the first few times, then only counted (RepeatFilter),
// and one run writes at most RUN_LIMIT_BYTES, then one line saying so.
#pragma once

#include "platform/hge/LogBudget.h"
#include "platform/hge/RepeatFilter.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform::hge
{

class LogFile
{
public:
    // 1 MiB: a run writes a few kilobytes here (the start, the shut-down and
    // the odd failed load).
    static constexpr size_t RUN_LIMIT_BYTES = 1u << 20;

    ~LogFile();
    // Names the file and empties it; an empty name stops logging.
    void SetPath(const std::string& path);
    std::string Path() const;
    void Write(const char* line);

    // For tests: the steady clock (seconds) the repeats are timed by.
    void SetRepeatClock(RepeatFilter::Clock clock);

private:
    // Writes one line whole or not at all, within the run's budget.
    void WriteLocked(const std::string& line);
    void WriteLeftOutCountsLocked();

    mutable std::mutex mutex_;
    std::string path_;
    std::FILE* file_ = nullptr;
    RepeatFilter repeats_;
    LogBudget budget_{RUN_LIMIT_BYTES};
};

} // namespace platform::hge
