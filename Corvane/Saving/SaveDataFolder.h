// The one folder per user where the game keeps what it writes. Candidates,
// in order: the user's data folder, the machine-wide data folder, the
// user's state folder; the first where the game's sub-folder can be made and
// a file written in it wins, or, before it, one whose sub-folder already
// holds files even though it cannot be written (the player's saves, made
// read-only: the game then reads them and saves nothing; the application
// says so). Every folder text ends with "/".
#pragma once

#include <string>
#include <vector>

namespace Corvane
{

// Ids of the three candidate folders.
enum ESaveFolder
{
    SAVE_FOLDER_USER_DATA = 26,
    SAVE_FOLDER_MACHINE_DATA = 35,
    SAVE_FOLDER_USER_STATE = 28,
};

// Where the saves go, and how that was decided.
struct SSaveFolderChoice
{
    std::string folder;             // as GetSaveDataFolder answers
    bool fallback = false;          // no candidate would do: the caller's fallback
    std::vector<std::string> tried; // each candidate's sub-folder, in order (available ones only)
};

// `subFolder` is relative, its levels separated by backslashes (or
// slashes; "." and ".." levels are ignored). Without a usable candidate the
// fallback is returned in native form with a trailing "/" (unless it is
// empty), and a warning naming the folders tried is logged.
std::string GetSaveDataFolder(const std::string& subFolder, const std::string& fallback);
// The same over explicit base folders (an empty base is unavailable and skipped).
std::string GetSaveDataFolder(const std::string& subFolder, const std::string& fallback,
                              const std::vector<std::string>& bases);
// The same, telling how the folder was chosen.
SSaveFolderChoice ChooseSaveDataFolder(const std::string& subFolder, const std::string& fallback);
SSaveFolderChoice ChooseSaveDataFolder(const std::string& subFolder, const std::string& fallback,
                                       const std::vector<std::string>& bases);

// The folders tried, for a message: "a, b or c".
std::string TriedFoldersText(const std::vector<std::string>& tried);

// The base folder of a candidate id; empty when it is not available.
std::string ShellFolder(int id);
// The sub-folder below the folder of `id`, created level by level; empty
// when that folder is not available.
std::string MakeShellSubFolder(int id, const std::string& subFolder);
// The same below an explicit base folder.
std::string MakeSubFolder(const std::string& base, const std::string& subFolder);

// Whether a file can be created and written in `folder` (ending with a
// separator); the probe file "writetest.dat" is removed again.
bool IsFolderWritable(const std::string& folder);

} // namespace Corvane
