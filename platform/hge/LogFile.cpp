/*
 * Passes each line through the repeat filter and then through the run's budget before appending it
 * to the file, all under one mutex. The methods ending in Locked expect their caller to hold it
 * already. SetPath starts a new run; both it and the destructor write the outstanding repeat
 * counts before they close the old file.
 */
#include "platform/hge/LogFile.h"

#include "platform/os/Path.h"

namespace platform::hge
{
namespace
{

// Quotes at most the first 200 bytes of the line.
std::string LeftOutLine(const std::string& line, unsigned long count, double seconds)
{
    char counted[128];
    std::snprintf(counted, sizeof counted, "(%lu more times in %.0f s, not written:) ", count, seconds);
    return counted + line.substr(0, 200);
}

} // namespace

LogFile::~LogFile()
{
    std::lock_guard<std::mutex> lock(mutex_);
    WriteLeftOutCountsLocked();
    if (file_)
        std::fclose(file_);
}

void LogFile::SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Must come before the close and the two resets: the counts belong to the old file and are
    // charged to its budget.
    WriteLeftOutCountsLocked();
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    path_ = path;
    repeats_.Clear();
    budget_.Reset();
    if (!path_.empty())
        file_ = std::fopen(os::ResolvePath(path_).c_str(), "w");
}

std::string LogFile::Path() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void LogFile::SetRepeatClock(RepeatFilter::Clock clock)
{
    std::lock_guard<std::mutex> lock(mutex_);
    repeats_.SetClock(std::move(clock));
}

void LogFile::Write(const char* line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_)
        return;
    const std::string text = line;
    const RepeatFilter::Verdict verdict = repeats_.Admit(text);
    // A repeat whose report time has come yields this count line alone, since Admit sets write to
    // false for it.
    if (verdict.leftOut > 0)
        WriteLocked(LeftOutLine(text, verdict.leftOut, verdict.seconds));
    if (verdict.write)
        WriteLocked(text);
}

void LogFile::WriteLeftOutCountsLocked()
{
    if (!file_)
        return;
    for (const auto& left : repeats_.TakeLeftOut())
        WriteLocked(LeftOutLine(left.place, left.count, left.seconds));
}

void LogFile::WriteLocked(const std::string& line)
{
    std::string text;
    // The extra byte is the newline added below.
    switch (budget_.Spend(line.size() + 1))
    {
    case LogBudget::Fit::Write:
        text = line;
        break;
    case LogBudget::Fit::WriteNotice:
        text = "This run has written " + std::to_string(budget_.Limit() >> 20) +
               " MiB here, as much as one run may: its later lines are left out.";
        break;
    case LogBudget::Fit::Drop:
        return;
    }
    // The line goes to the file whole or not at all: on a full disk it is
    // dropped, and the file still ends with the line before it.
    text += '\n';
    (void)os::AppendWhole(::fileno(file_), text);
}

} // namespace platform::hge
