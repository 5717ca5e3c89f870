// The platform's log file: emptied when it is named, then one line per entry.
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
    mutable std::mutex mutex_;
    std::string path_;
    std::FILE* file_ = nullptr;
};

} // namespace platform::hge
