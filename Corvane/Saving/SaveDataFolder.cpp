/*
 * Picks the folder for saves by walking a list of base folders and building the game's sub-folder
 * below each. MakeSubFolder turns a base into a path and creates its levels; ChooseSaveDataFolder
 * then checks that the folder exists and probes it with IsFolderWritable. The first acceptable
 * candidate ends the walk, and the caller's fallback is used when none is left. The other
 * overloads only supply the standard bases or drop the details of the choice.
 */
#include "Corvane/Saving/SaveDataFolder.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"
#include "platform/os/UserFolders.h"

#include <cstdio>

namespace Corvane
{
namespace
{

std::string WithSeparator(std::string folder)
{
    // An empty text would become "/", the root folder, so callers deal with empty paths first.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string ShellFolder(int id)
{
    switch (id)
    {
    case SAVE_FOLDER_USER_DATA:
        return platform::os::UserDataFolder();
    case SAVE_FOLDER_MACHINE_DATA:
        return platform::os::MachineDataFolder();
    case SAVE_FOLDER_USER_STATE:
        return platform::os::UserStateFolder();
    default:
        return std::string();
    }
}

// The returned path does not prove that the folder exists: a failed creation is not reported here,
// so ChooseSaveDataFolder tests for it afterwards.
std::string MakeSubFolder(const std::string& base, const std::string& subFolder)
{
    if (base.empty())
        return std::string();
    std::string result = WithSeparator(base);
    std::string rest = platform::os::ToNativeSeparators(subFolder);
    // The loop relies on this final slash: without one, `find` would give npos, `start` would wrap
    // to 0 and the loop would never end.
    if (rest.empty() || rest.back() != '/')
        rest += '/';
    size_t start = 0;
    while (start < rest.size())
    {
        const size_t slash = rest.find('/', start);
        const std::string level = rest.substr(start, slash - start);
        start = slash + 1;
        if (level.empty() || level == "." || level == "..")
            continue; // only levels below the base
        // With base "/u" and levels "A/B" this creates "/u/A/", then "/u/A/B/".
        result += level + "/";
        platform::os::CreateDirectories(result);
    }
    return result;
}

std::string MakeShellSubFolder(int id, const std::string& subFolder)
{
    return MakeSubFolder(ShellFolder(id), subFolder);
}

bool IsFolderWritable(const std::string& folder)
{
    // The name is appended directly, hence the need for a trailing separator in `folder`.
    const std::string name = platform::os::ToNativeSeparators(folder) + "writetest.dat";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite("probe", 1, 5, f) == 5;
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here; the file
    // is closed even after a failed write.
    const bool closed = std::fclose(f) == 0;
    std::remove(name.c_str());
    return written && closed;
}

SSaveFolderChoice ChooseSaveDataFolder(const std::string& subFolder, const std::string& fallback,
                                       const std::vector<std::string>& bases)
{
    SSaveFolderChoice choice;
    for (const std::string& base : bases)
    {
        if (base.empty())
            continue; // not available: never probe the current folder in its place
        const std::string folder = MakeSubFolder(base, subFolder);
        // Recorded before the checks, so the warning also names folders that could not be created.
        choice.tried.push_back(folder);
        if (!platform::os::DirectoryExists(folder))
            continue;
        // A folder that already holds the game's files stays the save folder
        // when it cannot be written: its saves are read there and nothing is
        // written, instead of a fresh start elsewhere that hides them.
        if (IsFolderWritable(folder) || !platform::os::ListDirectory(folder).empty())
        {
            choice.folder = folder;
            return choice;
        }
    }
    const std::string native = platform::os::ToNativeSeparators(fallback);
    // An empty fallback stays empty, as adding a separator would point it at the root folder.
    choice.folder = native.empty() ? native : WithSeparator(native);
    choice.fallback = true;
    CHtmlLog::GetInstance().Warning(
        "Unable to find suitable folder to save data. " +
        CHtmlLog::Escape((choice.tried.empty() ? std::string("No folder could be tried")
                                               : "Tried " + TriedFoldersText(choice.tried)) +
                         "; the saves go to " + platform::os::AbsoluteFolder(choice.folder) + " instead."));
    return choice;
}

SSaveFolderChoice ChooseSaveDataFolder(const std::string& subFolder, const std::string& fallback)
{
    return ChooseSaveDataFolder(subFolder, fallback,
                                {ShellFolder(SAVE_FOLDER_USER_DATA), ShellFolder(SAVE_FOLDER_MACHINE_DATA),
                                 ShellFolder(SAVE_FOLDER_USER_STATE)});
}

std::string GetSaveDataFolder(const std::string& subFolder, const std::string& fallback,
                              const std::vector<std::string>& bases)
{
    return ChooseSaveDataFolder(subFolder, fallback, bases).folder;
}

std::string GetSaveDataFolder(const std::string& subFolder, const std::string& fallback)
{
    return ChooseSaveDataFolder(subFolder, fallback).folder;
}

std::string TriedFoldersText(const std::vector<std::string>& tried)
{
    std::string text;
    for (size_t i = 0; i < tried.size(); ++i)
        text += (i == 0 ? "" : i + 1 == tried.size() ? " or " : ", ") + tried[i];
    return text;
}

} // namespace Corvane
