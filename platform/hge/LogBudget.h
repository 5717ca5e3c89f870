// How much one run may write into a log file: a log that a script can fill
// (an error or a message on every frame) stays bounded whatever it does.
// Entries fit while the run's total stays within the limit; the first that
// does not is replaced by one closing notice (which may pass the limit by
// its own size), and everything after it is dropped.
#pragma once

#include <cstddef>

namespace platform::hge
{

class LogBudget
{
public:
    explicit LogBudget(size_t limit) : m_limit(limit) {}

    enum class Fit
    {
        Write,       // write the entry
        WriteNotice, // write the notice that the log is full instead, once
        Drop,        // write nothing
    };
    // Counts the entry's bytes when it is written.
    Fit Spend(size_t bytes);

    // A new run.
    void Reset();

    size_t Limit() const { return m_limit; }
    size_t Spent() const { return m_spent; }
    // Entries dropped since the log was full (the one the notice replaced included).
    size_t Dropped() const { return m_dropped; }

private:
    size_t m_limit;
    size_t m_spent = 0;
    size_t m_dropped = 0;
    bool m_full = false;
};

} // namespace platform::hge
