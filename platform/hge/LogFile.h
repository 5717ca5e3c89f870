// The platform's log file: emptied when it is named, then one line per entry,
// each whole or not at all (a line a full disk has no room for is left out).
// Safe to write from any thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace platform::hge
{

class LogFile
{
public:
    ~LogFile();
    // Names the file and empties it; an empty name stops logging.
    void SetPath(const std::string& path);
    std::string Path() const;
    void Write(const char* line);

private:
    void WriteLine(const char* line);

    mutable std::mutex mutex_;
    std::string path_;
    std::FILE* file_ = nullptr;
};

} // namespace platform::hge
