#include "Corvane/Saving/SaveDataFolder.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"
#include "tests/support/PermissionChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Corvane;
using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;

namespace
{

class SaveDataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { CHtmlLog::GetInstance().SetPath(dir / "Log.html"); }
    size_t Warnings() const
    {
        const std::string log = ReadText(dir / "Log.html");
        size_t n = 0;
        for (size_t at = log.find("Unable to find suitable folder to save data."); at != std::string::npos;
             at = log.find("Unable to find suitable folder to save data.", at + 1))
            ++n;
        return n;
    }
    ScratchFolder dir{"savefolder"};
};

} // namespace

TEST_F(SaveDataFolderTest, Candidates)
{
    // Tests run as root, so an unwritable candidate is one with a file where
    // the game's folder would go.
    const std::string user = dir / "user", machine = dir / "machine", state = dir / "state";
    for (const std::string& base : {user, machine, state})
        ASSERT_TRUE(platform::os::CreateDirectories(base));
    const std::vector<std::string> bases = {user, machine, state};

    EXPECT_EQ(GetSaveDataFolder("Maker\\Game", "fallback", bases), user + "/Maker/Game/");
    EXPECT_EQ(GetSaveDataFolder("Maker\\Game\\", "fallback", bases), user + "/Maker/Game/");
    EXPECT_TRUE(platform::os::DirectoryExists(user + "/Maker/Game"));
    EXPECT_FALSE(platform::os::DirectoryExists(machine + "/Maker"));
    EXPECT_FALSE(platform::os::FileExists(user + "/Maker/Game/writetest.dat"));

    // The user's folder is blocked: the machine-wide one is taken, the state folder is not tried.
    WriteText(user + "/Blocked", "a file");
    EXPECT_EQ(GetSaveDataFolder("Blocked\\Game", "fallback", bases), machine + "/Blocked/Game/");
    EXPECT_FALSE(platform::os::DirectoryExists(state + "/Blocked"));

    // An unavailable candidate (no home folder) is skipped, not taken as the current folder.
    EXPECT_EQ(GetSaveDataFolder("Other", "fallback", {"", state}), state + "/Other/");
    EXPECT_EQ(Warnings(), 0u);

    struct Fallback
    {
        std::string given, expected;
    } fallbacks[] = {{".", "./"}, {"saves/", "saves/"}, {"saves\\", "saves/"}, {"", ""}};
    for (const Fallback& f : fallbacks)
    {
        // Each case is a start of its own, as a run looks for its folder once
        // (the log counts a warning repeated within one run after a few).
        CHtmlLog::GetInstance().SetPath(dir / "Log.html");
        WriteText(machine + "/Blocked2", "a file");
        WriteText(state + "/Blocked2", "a file");
        WriteText(user + "/Blocked2", "a file");
        EXPECT_EQ(GetSaveDataFolder("Blocked2\\x", f.given, {user, "", machine, state}), f.expected)
            << f.given;
    }
    EXPECT_EQ(Warnings(), 4u);
    for (const std::string& base : {user, machine, state})
        EXPECT_FALSE(platform::os::FileExists(base + "/writetest.dat"));
}

TEST_F(SaveDataFolderTest, ShellFoldersFollowTheEnvironment)
{
    const char* oldHome = std::getenv("HOME");
    const std::string home = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", "relative/ignored", 1);
    setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(ShellFolder(SAVE_FOLDER_USER_DATA), dir / "data");
    EXPECT_EQ(ShellFolder(SAVE_FOLDER_USER_STATE), dir / "home/.local/state");
    EXPECT_EQ(ShellFolder(SAVE_FOLDER_MACHINE_DATA), "/var/lib");
    EXPECT_EQ(ShellFolder(99), "");
    EXPECT_EQ(MakeShellSubFolder(SAVE_FOLDER_USER_DATA, "A\\B"), dir / "data/A/B/");
    EXPECT_EQ(MakeShellSubFolder(99, "A"), "");
    EXPECT_EQ(GetSaveDataFolder("Velmora\\Test", "."), dir / "data/Velmora/Test/");
    EXPECT_TRUE(IsFolderWritable(dir / "data/Velmora/Test/"));
    EXPECT_FALSE(IsFolderWritable(dir / "missing/"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
    if (oldHome)
        setenv("HOME", home.c_str(), 1);
}

// A candidate that already holds the game's files is the game's save folder
// even when it cannot be written (its owner made it read-only): the game
// reads the saves there and writes nothing, rather than starting afresh in a
// later candidate and hiding them. An empty unwritable candidate is passed
// over as before.
TEST_F(SaveDataFolderTest, AFolderHoldingSavesIsKeptWhenReadOnly)
{
    const std::string user = dir / "user", state = dir / "state";
    ASSERT_TRUE(platform::os::CreateDirectories(user + "/Maker/Game/data"));
    ASSERT_TRUE(platform::os::CreateDirectories(user + "/Maker/Empty"));
    ASSERT_TRUE(platform::os::CreateDirectories(state));
    WriteText(user + "/Maker/Game/data/users.xml", "<Players/>");
    ASSERT_EQ(::chmod((user + "/Maker/Game").c_str(), 0555), 0);
    ASSERT_EQ(::chmod((user + "/Maker/Empty").c_str(), 0555), 0);
    {
        testsupport::ScopedPermissionChecks checks;
        ASSERT_FALSE(IsFolderWritable(user + "/Maker/Game/"));
        EXPECT_EQ(GetSaveDataFolder("Maker\\Game", "fallback", {user, state}), user + "/Maker/Game/");
        EXPECT_FALSE(platform::os::DirectoryExists(state + "/Maker"));
        EXPECT_EQ(GetSaveDataFolder("Maker\\Empty", "fallback", {user, state}), state + "/Maker/Empty/");
    }
    ::chmod((user + "/Maker/Game").c_str(), 0755);
    ::chmod((user + "/Maker/Empty").c_str(), 0755);
}

// When no candidate will do, the choice says so and names every candidate
// tried, in order; so does the warning, with the fallback as an absolute
// folder rather than "./".
TEST_F(SaveDataFolderTest, TheFallbackNamesTheFoldersTried)
{
    const std::string user = dir / "user", state = dir / "state";
    WriteText(user, "a file where a folder belongs");
    WriteText(state, "likewise");
    const SSaveFolderChoice choice = ChooseSaveDataFolder("Maker\\Game", ".", {user, "", state});
    EXPECT_TRUE(choice.fallback);
    EXPECT_EQ(choice.folder, "./");
    EXPECT_EQ(choice.tried, (std::vector<std::string>{user + "/Maker/Game/", state + "/Maker/Game/"}));
    EXPECT_EQ(TriedFoldersText({"a/", "b/", "c/"}), "a/, b/ or c/");
    const std::string log = ReadText(dir / "Log.html");
    EXPECT_NE(log.find("Tried " + user + "/Maker/Game/ or " + state + "/Maker/Game/; the saves go to " +
                       platform::os::AbsoluteFolder(".") + " instead."),
              std::string::npos)
        << log;
    EXPECT_EQ(platform::os::AbsoluteFolder("."), platform::os::AbsoluteFolder("./"));
    EXPECT_EQ(platform::os::AbsoluteFolder("/x/y"), "/x/y/");

    const SSaveFolderChoice found = ChooseSaveDataFolder("Maker\\Game", ".", {dir / "other"});
    EXPECT_FALSE(found.fallback);
    EXPECT_EQ(found.folder, dir / "other/Maker/Game/");
}
