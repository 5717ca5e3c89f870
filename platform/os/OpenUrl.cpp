/*
 * Checks a link and hands it to xdg-open in a detached grandchild process, while the caller waits
 * only for the short-lived process in between.
 */
#include "platform/os/OpenUrl.h"

#include <strings.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::os
{

bool IsOpenableUrl(const std::string& url)
{
    const bool http = url.size() > 7 && ::strncasecmp(url.c_str(), "http://", 7) == 0;
    const bool https = url.size() > 8 && ::strncasecmp(url.c_str(), "https://", 8) == 0;
    if (!http && !https)
        return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool OpenUrl(const std::string& url)
{
    if (!IsOpenableUrl(url))
        return false;
    // Two forks: the opener is adopted by init, so no child is left to wait for.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const pid_t opener = ::fork();
        if (opener == 0)
        {
            ::setsid();
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            ::execvp("xdg-open", argv);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
    {
    }
    // Status 0 says that the second fork succeeded.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform::os
