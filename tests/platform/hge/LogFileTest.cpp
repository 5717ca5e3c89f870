#include "platform/hge/LogFile.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using platform::hge::LogFile;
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
