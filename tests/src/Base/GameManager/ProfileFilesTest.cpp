#include "src/Base/GameManager/ProfileFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

// A file that cannot be moved aside keeps its earlier moved-aside copy: the
// copy goes only once the new one is in place.
TEST(ProfileFilesTest, AFileThatCannotBeMovedAsideKeepsItsEarlierCopy)
{
    testing_support::TempFolder folder;
    const std::string file = folder.Write("Alpha_state.xml", "<now/>");
    const std::string older = folder.Write("Alpha_state.xml.old", "<before/>");
    folder.Write("Alpha_state.xml.damaged/in-the-way"); // a folder where the copy would go

    EXPECT_FALSE(MoveFileAside(file, "damaged"));
    EXPECT_TRUE(Exists(file));
    EXPECT_TRUE(Exists(older)) << "the earlier copy was removed although nothing replaced it";

    // Once the way is free, the new copy replaces the earlier one.
    const std::string moved = file + ".damaged";
    ASSERT_EQ(std::remove((moved + "/in-the-way").c_str()), 0);
    ASSERT_EQ(rmdir(moved.c_str()), 0);
    EXPECT_TRUE(MoveFileAside(file, "damaged"));
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(moved));
    EXPECT_FALSE(Exists(older));
}
