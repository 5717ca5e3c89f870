// The game's diagnostic log "Log.html": one block per run describing the
// machine, one table row per message. Only the five most recent earlier runs
// are kept. The file is complete on disk after every row.
#pragma once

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
    void Error(const std::string& message);
    void Warning(const std::string& message);

    // Where a row goes when no path was set: the engine hands its save-data
    // folder here when it starts. Until then the current folder is used.
    static void SetDataFolderSource(FolderSource source);

    // Seams for tests; by default the local clock and the real machine.
    void SetClock(Clock clock);
    void SetMachineSource(MachineSource source);

    static SMachine DescribeMachine();

    // Plain text made safe inside a row: "&", "<" and ">" become entities.
    static std::string Escape(const std::string& text);

    // The fixed texts of the file.
    static const std::string& Preamble();
    static const std::string& Footer();

private:
    void WriteHeaderLocked();
    std::string RunBlock() const;

    mutable std::mutex mutex_;
    std::string path_;
    std::string header_;
    std::string footer_;
    Clock clock_;
    MachineSource machine_;
};

} // namespace Corvane
