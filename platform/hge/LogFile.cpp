#include "platform/hge/LogFile.h"

#include "platform/os/Path.h"

namespace platform::hge
{

LogFile::~LogFile()
{
    if (file_)
        std::fclose(file_);
}

void LogFile::SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    path_ = path;
    if (!path_.empty())
        file_ = std::fopen(os::ResolvePath(path_).c_str(), "w");
}

std::string LogFile::Path() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void LogFile::Write(const char* line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_)
        return;
    WriteLine(line);
}

void LogFile::WriteLine(const char* line)
{
    // The line goes to the file whole or not at all: on a full disk it is
    // dropped, and the file still ends with the line before it.
    std::string text(line);
    text += '\n';
    (void)os::AppendWhole(::fileno(file_), text);
}

} // namespace platform::hge
