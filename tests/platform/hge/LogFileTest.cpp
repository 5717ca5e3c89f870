#include "platform/hge/LogFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using platform::hge::LogFile;
using testsupport::ReadText;

// On a full disk (a file-size limit, wherever it falls in the new line) a
// line is left out whole: the log still ends with the line before it, and
// the lines written once there is room again follow that one.
TEST(LogFileTest, AFullDiskDropsTheLineWhole)
{
    testsupport::ScratchFolder dir{"logfile"};
    const std::string file = dir / "app.log";
    LogFile log;
    log.SetPath(file);
    log.Write("first line");
    const std::string before = ReadText(file);
    ASSERT_EQ(before, "first line\n");
    const std::string line = "a line the disk has no room for";
    for (size_t room : {size_t(0), size_t(1), line.size() / 2, line.size()})
    {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        {
            testsupport::ScopedFileSizeLimit full(before.size() + room);
            ASSERT_TRUE(full.Active());
            log.Write(line.c_str());
        }
        EXPECT_EQ(ReadText(file), before);
    }
    log.Write("room again");
    EXPECT_EQ(ReadText(file), "first line\nroom again\n");
}
