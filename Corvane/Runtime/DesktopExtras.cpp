/*
 * Handles requests from scripts that concern the user's desktop, each ending either in its effect
 * or in a logged warning. Wallpaper requests measure the screen, let WallpaperChoice pick one of
 * four prepared pictures, and stop at a warning that names the file. The screen saver and the copy
 * into the documents folder pass their source name through GameFilePath before touching the disk.
 * The small wrappers exist for the script binding, which registers three forms under one name.
 */
#include "Corvane/Runtime/DesktopExtras.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Runtime/Engine.h"
#include "Corvane/Saving/RegistryKey.h"
#include "platform/hge/hge.h"
#include "platform/os/Desktop.h"
#include "platform/os/ExecutablePath.h"
#include "platform/os/Path.h"
#include "platform/os/UserFolders.h"

#include <climits>
#include <cstdlib>
#include <luabind/luabind.hpp>

namespace Corvane
{
namespace
{

void LogWarning(const std::string& text)
{
    // Messages carry file names given by scripts, so they are escaped to appear as plain text in
    // the HTML log.
    CHtmlLog::GetInstance().Warning(CHtmlLog::Escape(text));
}

// The screen's size: the desktop mode of the game window's display.
bool ScreenSize(int& width, int& height)
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    HGE* hge = engine ? engine->GetHge() : nullptr;
    // Without an engine or a platform object a null window is passed on; callers must use the
    // sizes only when the result is true.
    return platform::os::DesktopScreenSize(hge ? hge->System_GetState(HGE_HWND) : nullptr, width, height);
}

// The desktops this program runs on have no common way to be given a
// wallpaper, so the request ends here, logged.
void WallpaperNotAvailable(const std::string& file)
{
    LogWarning("SetSystemWallpaper: setting the desktop wallpaper is not available on this platform (" +
               file + ").");
}

// The array must hold four names in the order of WallpaperChoice's results: exactly 1024 wide,
// smaller, larger, other shape.
void SetWallpaperFromChoice(const std::string* names)
{
    int width = 0;
    int height = 0;
    if (!ScreenSize(width, height))
    {
        LogWarning("SetSystemWallpaper: the screen size is not known.");
        return;
    }
    std::string path;
    // GameFilePath logs its own refusal, so nothing more is said here.
    if (GameFilePath(names[WallpaperChoice(width, height)], path))
        WallpaperNotAvailable(path);
}

// Refuses both kinds of separator as well as "." and "..", so joining the name to a folder names
// an entry directly in that folder.
bool PlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The suffix is added before the path check, so the complete name is what gets checked: "wall" on
// an 800x600 screen becomes "wall-800x600.bmp".
void SetWallpaperFromBase(const std::string& baseName)
{
    int width = 0;
    int height = 0;
    if (!ScreenSize(width, height))
    {
        LogWarning("SetSystemWallpaper: the screen size is not known.");
        return;
    }
    std::string path;
    if (GameFilePath(baseName + WallpaperSuffix(width, height), path))
        WallpaperNotAvailable(path);
}

// Gives the binding a function with a single signature; the address of the overloaded
// SetSystemWallpaper would need a cast.
void SetWallpaperFromFour(const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d)
{
    const std::string names[] = {a, b, c, d};
    SetWallpaperFromChoice(names);
}

bool SetWallpaperFromPictures(const std::string& picture4x3, const std::string& pictureWide)
{
    return SetSystemWallpaper(picture4x3, pictureWide);
}

} // namespace

std::string GetExecutableFolder()
{
    std::string path;
    int error = 0;
    if (!platform::os::ExecutablePath(path, error))
        return std::string();
    const size_t cut = path.find_last_of("/\\");
    // The cut is moved one on to keep the separator: "/opt/game/run" gives "/opt/game/".
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Walks the name segment by segment and refuses it if it is empty, begins with "/" or has a
// segment that is exactly "..". So "pics/../a.bmp" is refused although it would end inside the
// folder, while "a..b" passes. On refusal path keeps its old value.
bool GameFilePath(const std::string& name, std::string& path)
{
    const std::string native = platform::os::ToNativeSeparators(name);
    bool climbs = native.empty() || native[0] == '/';
    for (size_t start = 0; !climbs && start <= native.size();)
    {
        size_t end = native.find('/', start);
        if (end == std::string::npos)
            end = native.size();
        climbs = native.compare(start, end - start, "..") == 0 && end - start == 2;
        start = end + 1;
    }
    if (climbs)
    {
        LogWarning("A file of the game must lie inside the game folder: \"" + name + "\" is refused.");
        return false;
    }
    path = platform::os::ResolvePath(native);
    return true;
}

int WallpaperChoice(int screenWidth, int screenHeight)
{
    // Compares the shape by cross-multiplying, which avoids rounding, and in 64 bits, which avoids
    // overflow. 1280x960 gives 3840 on both sides and goes on to result 2; 1280x1024 gives 3840
    // against 4096 and returns 3.
    if (int64_t(screenWidth) * 3 != int64_t(screenHeight) * 4)
        return 3;
    if (screenWidth == 1024)
        return 0;
    return screenWidth < 1024 ? 1 : 2;
}

std::string WallpaperSuffix(int screenWidth, int screenHeight)
{
    // The order must follow the results of WallpaperChoice, which index this array.
    static const char* const suffixes[] = {"-1024x768.bmp", "-800x600.bmp", "-1280x960.bmp", "-1280x800.bmp"};
    return suffixes[WallpaperChoice(screenWidth, screenHeight)];
}

void SetSystemWallpaper(const std::string& baseName)
{
    SetWallpaperFromBase(baseName);
}

void SetSystemWallpaper(const std::string& name1024x768, const std::string& nameSmaller,
                        const std::string& nameLarger, const std::string& nameWide)
{
    SetWallpaperFromFour(name1024x768, nameSmaller, nameLarger, nameWide);
}

bool SetSystemWallpaper(const std::string& picture4x3, const std::string& pictureWide)
{
    // One existing picture is enough to go on. Every path returns false, since the request ends in
    // a warning at most.
    if (!platform::os::FileExists(picture4x3) && !platform::os::FileExists(pictureWide))
        return false;
    int width = 0;
    int height = 0;
    if (!ScreenSize(width, height))
    {
        LogWarning("SetSystemWallpaper: the screen size is not known.");
        return false;
    }
    // Only result 3 means a shape other than 4:3; the three 4:3 results share one picture here.
    const std::string& chosen = WallpaperChoice(width, height) == 3 ? pictureWide : picture4x3;
    WallpaperNotAvailable(platform::os::ResolvePath(chosen));
    return false;
}

void SetSystemScreenSaver(const std::string& file)
{
    std::string path;
    if (!GameFilePath(file, path))
        return;
    // The extension as the name gives it, compared case-sensitively.
    const size_t dot = file.rfind('.');
    const size_t slash = file.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "my.dir/saver" has no extension,
    // "my.dir/saver.scr" has "scr".
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : file.substr(dot + 1);
    if (extension == "exe")
    {
        LogWarning(
            "SetSystemScreenSaver: running a screen-saver installer is not available on this platform (" +
            path + ").");
        return;
    }
    // The saver is named by its full path, which must exist (as a short path
    // can only be made for an existing file).
    char full[PATH_MAX];
    // realpath fails for a missing file and otherwise writes an absolute path of up to PATH_MAX
    // bytes, which is why the buffer has that size.
    if (!::realpath(path.c_str(), full))
    {
        LogWarning("SetSystemScreenSaver: no such file: " + path);
        return;
    }
    CRegistryKey key("Control Panel\\Desktop");
    // The write is tried only on an open key, and one warning covers both failures.
    if (!key.IsOpen() || !key.WriteString("SCRNSAVE.EXE", full))
        LogWarning("SetSystemScreenSaver: the screen saver could not be registered.");
}

// Checks the new name, the source and the documents folder before reading anything. The whole file
// is held in memory and then written in one atomic step.
void SaveResourceIntoMyDocumetsFolder(const std::string& file, const std::string& newName)
{
    if (!PlainFileName(newName))
    {
        LogWarning("SaveResourceIntoMyDocumetsFolder: \"" + newName +
                   "\" is not a plain file name; refused.");
        return;
    }
    std::string source;
    if (!GameFilePath(file, source))
        return;
    const std::string documents = platform::os::UserDocumentsFolder();
    if (documents.empty() || !platform::os::DirectoryExists(documents))
    {
        LogWarning("SaveResourceIntoMyDocumetsFolder: there is no documents folder.");
        return;
    }
    std::string data;
    if (!platform::os::ReadFile(source, data))
    {
        LogWarning("SaveResourceIntoMyDocumetsFolder: cannot read " + source);
        return;
    }
    const std::string target = documents + "/" + newName;
    if (!platform::os::WriteFileAtomic(target, data))
        LogWarning("SaveResourceIntoMyDocumetsFolder: cannot write " + target);
}

bool RegisterDesktopExtrasScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // The three forms share a script name and are told apart by their arguments: one string, four
    // strings or two.
    luabind::module(L)[luabind::def("SetSystemWallpaper", &SetWallpaperFromBase),
                       luabind::def("SetSystemWallpaper", &SetWallpaperFromFour),
                       luabind::def("SetSystemWallpaper", &SetWallpaperFromPictures),
                       luabind::def("SetSystemScreenSaver", &SetSystemScreenSaver),
                       luabind::def("SaveResourceIntoMyDocumetsFolder", &SaveResourceIntoMyDocumetsFolder)];
    return true;
}

} // namespace Corvane
