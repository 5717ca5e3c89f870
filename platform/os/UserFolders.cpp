#include "os/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform::os
{
namespace
{

std::string Home()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()))
        if (entry->pw_dir && entry->pw_dir[0] == '/')
            return entry->pw_dir;
    return std::string();
}

std::string FromVariable(const char* variable, const char* underHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const std::string home = Home();
    return home.empty() ? std::string() : home + underHome;
}

} // namespace

std::string UserDataFolder()
{
    return FromVariable("XDG_DATA_HOME", "/.local/share");
}
std::string MachineDataFolder()
{
    return "/var/lib";
}
std::string UserStateFolder()
{
    return FromVariable("XDG_STATE_HOME", "/.local/state");
}
std::string UserConfigFolder()
{
    return FromVariable("XDG_CONFIG_HOME", "/.config");
}

} // namespace platform::os
