/*
 * Asks the kernel for the running program's own file name by reading a link under /proc.
 */
#include "platform/os/ExecutablePath.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace platform::os
{

bool ExecutablePath(std::string& path, int& error)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long name without an error, so a completely filled buffer counts as too
    // long.
    if (length < 0 || size_t(length) >= sizeof buffer)
    {
        error = length < 0 ? errno : ENAMETOOLONG;
        return false;
    }
    path.assign(buffer, size_t(length));
    error = 0;
    return true;
}

} // namespace platform::os
