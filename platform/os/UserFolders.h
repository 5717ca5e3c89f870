// The per-user and machine-wide folders a program keeps its files in, the
// freedesktop way. Each answers the empty text when it cannot be told (no
// home folder); a relative value of a variable is ignored, as the variables
// must hold absolute paths.
#pragma once

#include <string>

namespace platform::os
{

std::string UserDataFolder();    // $XDG_DATA_HOME, else ~/.local/share
std::string MachineDataFolder(); // /var/lib
std::string UserStateFolder();   // $XDG_STATE_HOME, else ~/.local/state
std::string UserConfigFolder();  // $XDG_CONFIG_HOME, else ~/.config
// XDG_DOCUMENTS_DIR of the user's folder list (user-dirs.dirs in the config
// folder), else ~/Documents.
std::string UserDocumentsFolder();

} // namespace platform::os
