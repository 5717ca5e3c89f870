#include "platform/os/Path.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdlib.h>

using namespace platform::os;

namespace
{

class PathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/velmora-path-XXXXXX";
        root = mkdtemp(tmpl);
        ASSERT_TRUE(CreateDirectories(root + "/Data/Resource"));
        std::ofstream(root + "/Data/Resource/Main.res") << "x";
        std::ofstream(root + "/Data/b.txt") << "b";
        std::ofstream(root + "/Data/a.txt") << "a";
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }
    std::string root;
};

TEST_F(PathTest, ResolvesBackslashesAndLetterCase)
{
    struct Case
    {
        std::string given;
        std::string expected;
    } cases[] = {
        {"/Data/Resource/Main.res", "/Data/Resource/Main.res"},
        {"\\data\\resource\\main.res", "/Data/Resource/Main.res"},
        {"/DATA/Resource\\MAIN.RES", "/Data/Resource/Main.res"},
        // No such file: the existing folders keep their spelling, the rest stays as given.
        {"\\data\\missing.txt", "/Data/missing.txt"},
        {"\\data\\NEW\\x.xml", "/Data/NEW/x.xml"},
        {"/nowhere/Data/a.txt", "/nowhere/Data/a.txt"},
        {"/Data/", "/Data/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(root + c.given), root + c.expected) << c.given;
    EXPECT_TRUE(FileExists(root + "\\data\\RESOURCE\\main.res"));
    EXPECT_FALSE(FileExists(root + "/Data/Resource"));
    EXPECT_TRUE(DirectoryExists(root + "/data/resource"));

    // A file made under another spelling of its folder goes into that folder
    // and is found again under any spelling.
    ASSERT_TRUE(WriteFileAtomic(root + "\\DATA\\New.txt", "n"));
    EXPECT_EQ(ListDirectory(root), std::vector<std::string>{"Data"});
    EXPECT_TRUE(FileExists(root + "/data/new.TXT"));
}

// Every spelling of a file is one name: repeated separators, of either kind,
// are one separator.
TEST_F(PathTest, RepeatedSeparatorsAreOne)
{
    struct Case
    {
        std::string given, expected;
    } cases[] = {
        {"a//b", "a/b"},
        {"a\\\\b\\", "a/b/"},
        {"scene1//a.png", "scene1/a.png"},
        {"//x///y", "/x/y"},
        {"a/\\/b", "a/b"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToNativeSeparators(c.given), c.expected) << c.given;
    EXPECT_EQ(ResolvePath(root + "//data\\\\resource//MAIN.res"), root + "/Data/Resource/Main.res");
    EXPECT_EQ(ResolvePath(root + "/Data//a.txt"), root + "/Data/a.txt");
    EXPECT_EQ(ResolvePath(root + "/Data//"), root + "/Data/");
}

// Of several spellings of a folder, the one that holds the file is taken.
TEST_F(PathTest, TriesEverySpellingOfAFolder)
{
    ASSERT_TRUE(CreateDirectories(root + "/data/Other"));
    std::ofstream(root + "/data/Other/only.txt") << "o";
    EXPECT_EQ(ResolvePath(root + "/DATA/other/ONLY.txt"), root + "/data/Other/only.txt");
    EXPECT_EQ(ResolvePath(root + "/Data/a.TXT"), root + "/Data/a.txt");
    // Found nowhere: the first spelling's folders, as before.
    EXPECT_EQ(ResolvePath(root + "/DATA/none.txt"), root + "/Data/none.txt");
}

TEST_F(PathTest, ListsSortedEntries)
{
    EXPECT_EQ(ListDirectory(root + "/Data"), (std::vector<std::string>{"Resource", "a.txt", "b.txt"}));
    EXPECT_EQ(ListDirectory(root + "/Data", true), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(ListDirectory(root + "/nothing").empty());
}

TEST_F(PathTest, AtomicWriteReplacesWholeFile)
{
    const std::string file = root + "/Data/a.txt";
    ASSERT_TRUE(WriteFileAtomic(file, "new contents"));
    std::string text;
    ASSERT_TRUE(ReadFile(file, text));
    EXPECT_EQ(text, "new contents");
    EXPECT_FALSE(FileExists(file + ".tmp"));
    EXPECT_FALSE(WriteFileAtomic(root + "/no/such/folder/x.txt", "x"));
}

// A file whose name is as long as the folder allows can be written too: its
// temporary file gets a name that fits, also when the name itself ends in
// ".tmp", and nothing is left beside it.
TEST_F(PathTest, AtomicWriteTakesTheLongestNames)
{
    const std::string folder = root + "/Data/";
    const std::vector<std::string> names = {std::string(251, 'p'), std::string(252, 'q'),
                                            std::string(255, 'r'), std::string(250, 's') + "~.tmp"};
    for (const std::string& name : names)
    {
        for (const char* contents : {"first", "second"})
        {
            ASSERT_TRUE(WriteFileAtomic(folder + name, contents)) << name.size() << " bytes";
            std::string text;
            ASSERT_TRUE(ReadFile(folder + name, text)) << name.size() << " bytes";
            EXPECT_EQ(text, contents) << name.size() << " bytes";
        }
    }
    std::vector<std::string> expected = {"a.txt", "b.txt"};
    expected.insert(expected.end(), names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListDirectory(folder, true), expected);
}

} // namespace

// A record written at a place of a file is there whole or not at all: on a
// disk that fills up part way through it (a file-size limit here), the file
// is cut back to where the record began.
TEST_F(PathTest, WholeWritesLeaveNoPieceBehind)
{
    struct Case
    {
        const char* what;
        long long offset; // -1: at the end
        std::string data;
        rlim_t limit;
        bool written;
        std::string after;
    } cases[] = {
        {"room for it", 4, "ROW\nend", 1024, true, "old ROW\nend"},
        {"appended, room for it", -1, "two\n", 1024, true, "old end\ntwo\n"},
        {"full part way", 4, "ROW\nend", 9, false, "old "},
        {"appended, full part way", -1, "two\n", 10, false, "old end\n"},
        {"full already", -1, "two\n", 8, false, "old end\n"},
    };
    const std::string file = root + "/Data/log.txt";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "old end\n";
        const int fd = ::open(file.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        bool written = false;
        {
            testsupport::ScopedFileSizeLimit full(c.limit);
            ASSERT_TRUE(full.Active());
            written = c.offset < 0 ? AppendWhole(fd, c.data) : WriteWholeAt(fd, c.offset, c.data);
        }
        ::close(fd);
        EXPECT_EQ(written, c.written);
        std::string text;
        ASSERT_TRUE(ReadFile(file, text));
        EXPECT_EQ(text, c.after);
    }
}
