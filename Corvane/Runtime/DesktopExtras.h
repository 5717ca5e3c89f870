// Script functions that reach outside the game window: the desktop wallpaper,
// the screen saver, and a copy of one of the game's files in the user's
// documents folder. Names of the game's files are taken inside the game
// folder (the working folder the game runs from); a name that is absolute or
// climbs out of it with ".." is refused. Each failure is logged.
#pragma once

#include <string>

namespace Corvane
{

// The folder of the running program, with its trailing separator; empty when
// it cannot be told.
std::string GetExecutableFolder();

// The native path of a file of the game; false (logged) for a name that
// leaves the game folder.
[[nodiscard]] bool GameFilePath(const std::string& name, std::string& path);

// Which prepared picture fits a screen: 0 for 4:3 exactly 1024 wide, 1 for a
// narrower 4:3 screen, 2 for a wider 4:3 one, 3 for every other shape.
int WallpaperChoice(int screenWidth, int screenHeight);
// The file-name suffix of the prepared picture for that screen, e.g. "-1024x768.bmp".
std::string WallpaperSuffix(int screenWidth, int screenHeight);

void SetSystemWallpaper(const std::string& baseName);
void SetSystemWallpaper(const std::string& name1024x768, const std::string& nameSmaller,
                        const std::string& nameLarger, const std::string& nameWide);
// False when neither picture exists, or when the wallpaper was not set.
bool SetSystemWallpaper(const std::string& picture4x3, const std::string& pictureWide);

// Registers the game's screen saver under "Control Panel\Desktop",
// "SCRNSAVE.EXE"; installer programs are not run.
void SetSystemScreenSaver(const std::string& file);

// Copies a file of the game into the documents folder under `newName`, a
// plain file name; an existing file of that name is replaced.
void SaveResourceIntoMyDocumetsFolder(const std::string& file, const std::string& newName);

// Registers the three script functions.
bool RegisterDesktopExtrasScript();

} // namespace Corvane
