/*
 * Checks the functions that touch the user's desktop: choosing a wallpaper by screen shape,
 * accepting file names of the game, registering a screen saver and copying a file into the
 * documents folder. They run on the real file system, with the environment variables that lead to
 * the user's folders redirected for the length of a test. Many cases are refusals, and these are
 * checked by their lack of effect: a file that doesn't appear or a registered value that stays as
 * it was. The last test calls the same functions from Lua.
 */
#include "Corvane/Runtime/DesktopExtras.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Saving/RegistryKey.h"
#include "platform/os/RegistryStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

// A file that can't be opened reads as "", which is how the tests below see that nothing was
// copied.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Points the user's folders (documents, settings store) into a scratch folder,
// and keeps a file of the game in the working folder.
class DesktopExtrasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old values have to be read before setenv replaces them.
        Save("HOME", oldHome);
        Save("XDG_CONFIG_HOME", oldConfig);
        ::setenv("HOME", home.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.Path() + "/.config").c_str(), 1);
        // The process id keeps test processes that share a working folder from using the same
        // file.
        gameFile = "desktop-extras-" + std::to_string(::getpid()) + ".txt";
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(gameFile) << "picture";
    }
    void TearDown() override
    {
        std::remove(gameFile.c_str());
        Restore("HOME", oldHome);
        Restore("XDG_CONFIG_HOME", oldConfig);
    }
    static void Save(const char* name, std::string& out)
    {
        const char* value = std::getenv(name);
        // "\x01" stands for a variable that isn't set. An empty value can't serve for that,
        // because a variable may be set and empty, and Restore has to put back either state.
        out = value ? value : "\x01";
    }
    static void Restore(const char* name, const std::string& value)
    {
        if (value == "\x01")
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    std::string RegisteredSaver() const
    {
        return Corvane::CRegistryKey("Control Panel\\Desktop").ReadString("SCRNSAVE.EXE");
    }

    testing_support::TempFolder home;
    std::string oldHome, oldConfig;
    std::string gameFile;
};

TEST_F(DesktopExtrasTest, PreparedPictureByScreenShape)
{
    struct Case
    {
        int width, height;
        int choice;
        const char* suffix;
    };
    // 1024x768, 800x600 and 1600x1200 are all 4:3 and get a 4:3 picture. 1920x1080 (about 1.78)
    // and 1280x1024 (1.25) are not, and both get 1280x800. A size of 0x0 has no shape and gets
    // 800x600.
    const Case cases[] = {
        {1920, 1080, 3, "-1280x800.bmp"}, {1024, 768, 0, "-1024x768.bmp"},  {800, 600, 1, "-800x600.bmp"},
        {1600, 1200, 2, "-1280x960.bmp"}, {1280, 1024, 3, "-1280x800.bmp"}, {0, 0, 1, "-800x600.bmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(Corvane::WallpaperChoice(c.width, c.height), c.choice);
        EXPECT_EQ(Corvane::WallpaperSuffix(c.width, c.height), c.suffix);
    }
}

TEST_F(DesktopExtrasTest, GameFilesStayInsideTheGameFolder)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // A name is judged by its parts, with "/" and "\\" both as separators: ".." as a whole part is
    // refused, while "..data" merely begins with dots and passes. A leading separator or an empty
    // name is refused.
    const Case cases[] = {
        {"data/wall.bmp", true},
        {"data\\Saver\\saver.scr", true},
        {"..data/x", true},
        {"data/../../etc/passwd", false},
        {"..", false},
        {"..\\x", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path;
        EXPECT_EQ(Corvane::GameFilePath(c.name, path), c.accepted);
    }
    const std::string folder = Corvane::GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // The closing slash lets a file name be appended directly.
    EXPECT_EQ(folder.back(), '/');
}

TEST_F(DesktopExtrasTest, ScreenSaverIsRegisteredAndInstallersAreNotRun)
{
    Corvane::SetSystemScreenSaver(gameFile);
    char full[4096];
    // The registered value is the absolute path, so the relative name is resolved the same way.
    // realpath can write up to PATH_MAX bytes, 4096 on Linux.
    ASSERT_NE(::realpath(gameFile.c_str(), full), nullptr);
    EXPECT_EQ(RegisteredSaver(), full);

    // An installer is not started and changes nothing; "EXE" is no installer.
    const std::string installer = gameFile + ".exe";
    std::ofstream(installer) << "MZ";
    Corvane::SetSystemScreenSaver(installer);
    EXPECT_EQ(RegisteredSaver(), full);
    // The ending is compared with its case, so ".EXE" is registered like an ordinary file, and
    // full now holds this path for the checks that follow.
    const std::string upper = gameFile + ".EXE";
    std::ofstream(upper) << "MZ";
    Corvane::SetSystemScreenSaver(upper);
    ASSERT_NE(::realpath(upper.c_str(), full), nullptr);
    EXPECT_EQ(RegisteredSaver(), full);
    std::remove(installer.c_str());
    std::remove(upper.c_str());

    // A missing file or one outside the game folder leaves it as it was.
    Corvane::SetSystemScreenSaver("missing.scr");
    Corvane::SetSystemScreenSaver("../outside.scr");
    EXPECT_EQ(RegisteredSaver(), full);
}

TEST_F(DesktopExtrasTest, CopyIntoTheDocumentsFolder)
{
    const std::string documents = home.Path() + "/Documents";
    // The folder isn't created on demand, so the copy has no effect.
    Corvane::SaveResourceIntoMyDocumetsFolder(gameFile, "copy.txt"); // no documents folder yet
    EXPECT_EQ(Slurp(documents + "/copy.txt"), "");

    // Creates the folder together with an older copy, which the next call has to overwrite.
    home.Write("Documents/copy.txt", "old");
    Corvane::SaveResourceIntoMyDocumetsFolder(gameFile, "copy.txt");
    EXPECT_EQ(Slurp(documents + "/copy.txt"), "picture");

    // The folder list of the desktop names another folder.
    home.Write(".config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // Makes the folder exist; the name in the list is found through $HOME, which leads to the
    // scratch folder.
    home.Write("Papers/keep", "");
    Corvane::SaveResourceIntoMyDocumetsFolder(gameFile, "copy.txt");
    EXPECT_EQ(Slurp(home.Path() + "/Papers/copy.txt"), "picture");

    // Names that would leave the folder are refused.
    for (const char* name : {"../escaped.txt", "sub/x.txt", "..", "", "a\\b"})
    {
        SCOPED_TRACE(name);
        Corvane::SaveResourceIntoMyDocumetsFolder(gameFile, name);
    }
    // From Papers, "../escaped.txt" would land here.
    EXPECT_EQ(Slurp(home.Path() + "/escaped.txt"), "");
    // The source is checked too: a name that leads out of the game folder copies nothing.
    Corvane::SaveResourceIntoMyDocumetsFolder("../" + gameFile, "other.txt");
    EXPECT_EQ(Slurp(home.Path() + "/Papers/other.txt"), "");
}

TEST_F(DesktopExtrasTest, WallpaperIsNotSetHere)
{
    EXPECT_FALSE(Corvane::SetSystemWallpaper(std::string("missing-a.jpg"), std::string("missing-b.jpg")));
    // The result is false even though the first file exists.
    EXPECT_FALSE(Corvane::SetSystemWallpaper(gameFile, std::string("missing-b.jpg")));
    Corvane::SetSystemWallpaper(std::string("wall")); // logged, nothing else
}

TEST_F(DesktopExtrasTest, ScriptsReachTheFunctions)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("FixtureKinds = table.concat({ type(SetSystemWallpaper), type(SetSystemScreenSaver), "
                      "type(SaveResourceIntoMyDocumetsFolder) }, ',')\n"
                      "FixtureResult = SetSystemWallpaper('missing-a.jpg', 'missing-b.jpg')");
    lua_State* L = scripts.GetLuaState();
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(L)["FixtureKinds"]),
              "function,function,function");
    EXPECT_EQ(luabind::object_cast<bool>(luabind::globals(L)["FixtureResult"]), false);
    // The name holds only letters, digits, dashes and a dot, so it can stand between the quotes as
    // it is. The globals are cleared because the Lua state outlives the test.
    scripts.RunString("SetSystemScreenSaver('" + gameFile + "') FixtureKinds = nil FixtureResult = nil");
    EXPECT_FALSE(RegisteredSaver().empty());
}

} // namespace
