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

using platform::hge::RepeatFilter;

namespace
{

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

// A line logged on every frame: the first few in full, then a count every
// few seconds, and what is still counted at the end of the run.
TEST(LogFileTest, ARepeatedLineIsCounted)
{
    testsupport::ScratchFolder dir{"logfile-repeats"};
    const std::string path = dir / "app.log";
    double now = 0;
    {
        LogFile log;
        log.SetRepeatClock([&now] { return now; });
        log.SetPath(path);
        log.Write("started");
        for (int i = 0; i < 1000; ++i)
        {
            log.Write("Can't load texture x.png");
            now += 0.01;
        }
        log.Write("other");
    }
    const std::string text = testsupport::ReadText(dir / "app.log");
    EXPECT_EQ(Count(text, "\nCan't load texture x.png\n"), RepeatFilter::FULL_COPIES) << text;
    EXPECT_EQ(Count(text, "more times in"), 2u) << text; // after 5 s, then at the end
    EXPECT_NE(text.find("other\n"), std::string::npos);
}

// Whatever is logged, one run writes at most its limit and says so once; a
// new run starts afresh.
TEST(LogFileTest, ARunWritesAtMostItsLimit)
{
    testsupport::ScratchFolder dir{"logfile-limit"};
    const std::string path = dir / "app.log";
    LogFile log;
    log.SetPath(path);
    const std::string filler(100, 'x');
    for (size_t i = 0; i < 2 * LogFile::RUN_LIMIT_BYTES / filler.size(); ++i)
        log.Write((std::to_string(i) + filler).c_str());
    const std::string text = testsupport::ReadText(dir / "app.log");
    EXPECT_LE(text.size(), LogFile::RUN_LIMIT_BYTES + 200);
    EXPECT_GT(text.size(), LogFile::RUN_LIMIT_BYTES - 200);
    EXPECT_EQ(Count(text, "as much as one run may"), 1u);

    log.SetPath(path);
    log.Write("a new run");
    EXPECT_EQ(testsupport::ReadText(dir / "app.log"), "a new run\n");
}
