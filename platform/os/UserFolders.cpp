/*
 * Answers each folder from the environment first and the home folder second. FromVariable does
 * this for the data, state and config folders, with Home as its fallback. The documents folder
 * goes a step further and reads a line of a file in the config folder. Nothing is cached, so a
 * changed environment shows in the next call, and no folder is created or checked for existence.
 */
#include "platform/os/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace platform::os
{
namespace
{

// HOME wins over the password database, so a user can redirect the folders; a relative or empty
// HOME is passed over.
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
    // With the variable unset and HOME=/home/ann, "/.config" gives /home/ann/.config.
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

std::string UserDocumentsFolder()
{
    const std::string home = Home();
    // Lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path.
    const std::string config = UserConfigFolder();
    if (!config.empty())
    {
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        while (std::getline(in, line))
        {
            if (line.compare(0, key.size(), key) != 0)
                continue;
            const size_t end = line.find('"', key.size());
            if (end == std::string::npos)
                break;
            std::string value = line.substr(key.size(), end - key.size());
            // substr(5) keeps the slash: "$HOME/Papers" becomes "/home/ann" + "/Papers". Without a
            // home the text keeps its '$' and fails the next test.
            if (value.compare(0, 6, "$HOME/") == 0 && !home.empty())
                value = home + value.substr(5);
            // Any ".." in the value rejects it, even inside a name such as "a..b", and ~/Documents
            // is used.
            if (!value.empty() && value[0] == '/' && value.find("..") == std::string::npos)
                return value;
            break;
        }
    }
    return home.empty() ? std::string() : home + "/Documents";
}

} // namespace platform::os
