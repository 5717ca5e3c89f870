#include "platform/os/Path.h"

#include <gtest/gtest.h>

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

} // namespace
