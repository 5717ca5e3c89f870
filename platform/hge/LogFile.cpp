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
    std::fputs(line, file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

} // namespace platform::hge
