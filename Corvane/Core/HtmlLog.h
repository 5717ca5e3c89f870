// The game's diagnostic log "Log.html": one block per run describing the
// machine, one table row per message. Only the five most recent earlier runs
// are kept. The file is complete on disk after every row.
//
// Bounded whatever a script does: an Error or Warning row written again and
// again with the same text is written in full the first few times, then only
// counted (platform::hge::RepeatFilter), and the rows of one run take at most
// RUN_LIMIT_BYTES, after which one row says the log is full and the rest of
// the run is left out.
#pragma once

#include "platform/hge/LogBudget.h"
#include "platform/hge/RepeatFilter.h"

#include <ctime>
#include <functional>
#include <mutex>
#include <string>

namespace Corvane
{

class CHtmlLog
{
public:
    // What the run block tells about the machine.
    struct SMachine
    {
        std::string computerName;
        std::string os;
        std::string language;
        std::string processor;
        std::string video;
        std::string memory;
    };
    using Clock = std::function<std::tm()>;            // local time now
    using MachineSource = std::function<SMachine()>;   // the machine description
    using FolderSource = std::function<std::string()>; // save-data folder, ending in a separator

    static constexpr const char* FILE_NAME = "Log.html";

    // 4 MiB: a whole evening of play logs a few hundred kilobytes, an hour's
    // soak of the sample under 2 MiB; with the five runs kept the file stays
    // under 24 MiB.
    static constexpr size_t RUN_LIMIT_BYTES = 4u << 20;

    // Whether rows of the same text are counted after the first few (the
    // default), or all written because their writer counts them itself.
    enum class Repeats
    {
        Counted,
        AllWritten,
    };

    // The process-wide log, made on first use and kept to the very end of the
    // process. Other instances exist only in tests.
    static CHtmlLog& GetInstance();
    CHtmlLog();
    CHtmlLog(const CHtmlLog&) = delete;
    CHtmlLog& operator=(const CHtmlLog&) = delete;

    // Stores the path and starts a new run block in that file.
    void SetPath(const std::string& path);
    std::string GetPath() const;

    // Starts a new run block in the file at the stored path, keeping the
    // blocks of the five most recent earlier runs.
    void WriteHeader();

    // Appends one row of HTML text, written as given. A row added before any
    // path was set opens "Log.html" in the save-data folder first.
    void AddRow(const std::string& html);

    void Info(const std::string& message);
    void Debug(const std::string& message);
    void Error(const std::string& message, Repeats repeats = Repeats::Counted);
    void Warning(const std::string& message, Repeats repeats = Repeats::Counted);

    // Rows for the repeats counted and not told yet (the end of a run).
    void WriteLeftOutCounts();

    // Where a row goes when no path was set: the engine hands its save-data
    // folder here when it starts. Until then the current folder is used.
    static void SetDataFolderSource(FolderSource source);

    // Seams for tests; by default the local clock and the real machine.
    void SetClock(Clock clock);
    void SetMachineSource(MachineSource source);
    // The steady clock (seconds) the repeats are timed by.
    void SetRepeatClock(platform::hge::RepeatFilter::Clock clock);

    static SMachine DescribeMachine();

    // Plain text made safe inside a row: "&", "<" and ">" become entities.
    static std::string Escape(const std::string& text);

    // The fixed texts of the file.
    static const std::string& Preamble();
    static const std::string& Footer();

private:
    void WriteHeaderLocked();
    void AddRowLocked(const std::string& html);
    void AddLevelRow(const std::string& prefix, const std::string& message, Repeats repeats);
    std::string RunBlock() const;

    mutable std::mutex mutex_;
    std::string path_;
    std::string header_;
    std::string footer_;
    Clock clock_;
    MachineSource machine_;
    platform::hge::RepeatFilter repeats_;
    platform::hge::LogBudget budget_{RUN_LIMIT_BYTES};
};

} // namespace Corvane
