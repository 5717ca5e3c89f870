#include "Corvane/Core/HtmlLog.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

using Corvane::CHtmlLog;

namespace
{

// Binary mode keeps line ends as they are for byte comparison. A file that cannot be opened gives
// an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// text is on disk before the next call reads it.
void Spit(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A log with a clock that starts at 3 April 2011, 9:05:07 and moves on one
// minute and one second per reading, and a fixed machine description.
class CHtmlLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be a writable array, since mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/velmora-htmllog-XXXXXX";
        root = mkdtemp(tmpl);
        path = root + "/Log.html";
        log.SetClock(
            [this]
            {
                std::tm t{};
                // std::tm counts years from 1900 and months from 0, so month 3 is April.
                t.tm_year = 2011 - 1900;
                t.tm_mon = 3;
                t.tm_mday = 3;
                t.tm_hour = 9;
                // Nothing carries seconds into minutes, so a test must stay below 53 earlier
                // readings: 7 + 53 would give second 60.
                t.tm_min = 5 + ticks;
                t.tm_sec = 7 + ticks;
                ++ticks;
                return t;
            });
        log.SetMachineSource(
            []
            {
                CHtmlLog::SMachine m;
                m.computerName = "testhost";
                m.os = "Test OS 1.0";
                m.language = "en_US.UTF-8";
                m.processor = "Vendor, Model, ~1000 Mhz";
                m.video = "Renderer, 3.3";
                m.memory = "physical 1.0 mb (available 0.5 mb), virtual 2.0 mb (available 1.5 mb)";
                return m;
            });
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }

    // Compares with a committed file; VELMORA_UPDATE_GOLDEN=1 rewrites it instead.
    // The committed files were checked byte for byte against files built
    // separately from the layout's fixed texts, with the same clock and machine.
    void ExpectGolden(const std::string& name)
    {
        const std::string golden = std::string(VELMORA_FIXTURES) + "/Corvane/Core/" + name;
        const std::string actual = Slurp(path);
        // After a rewrite, the comparison below reads back what was just written and passes.
        if (std::getenv("VELMORA_UPDATE_GOLDEN"))
            Spit(golden, actual);
        EXPECT_EQ(actual, Slurp(golden)) << name;
    }

    // One complete run. Calling it again on the same path makes the previous content an earlier
    // run, while ticks goes on counting.
    void Run(int rows)
    {
        log.SetPath(path);
        for (int i = 0; i < rows; ++i)
            log.Info("row " + std::to_string(i));
    }

    std::string root, path;
    // Declared before the log, so it outlives the log whose clock reads it.
    int ticks = 0;
    CHtmlLog log;
};

TEST_F(CHtmlLogTest, FirstRunHoldsPreambleOneBlockRowsAndFooter)
{
    log.SetPath(path);
    log.Info("Engine started");
    log.Debug("a debug line");
    // The percent signs must come out unchanged, which shows that a row is not used as a format
    // string.
    log.Error("100%s %d %n written as given");
    log.Warning("careful");
    const std::string text = Slurp(path);
    EXPECT_EQ(text.compare(0, CHtmlLog::Preamble().size(), CHtmlLog::Preamble()), 0);
    // The footer follows the last row, so the file is a complete page after each write.
    EXPECT_EQ(text.substr(text.size() - CHtmlLog::Footer().size()), CHtmlLog::Footer());
    // A row replaces this many bytes at the end of the file, so a change of length would affect
    // appending to existing logs.
    EXPECT_EQ(CHtmlLog::Footer().size(), 70u);
    // The run's heading takes the first clock reading, 09:05:07. The first row takes the second,
    // one minute and one second later: 09:06:08.
    EXPECT_NE(text.find("03.04.2011, 09:05"), std::string::npos);
    EXPECT_NE(text.find("09:06:08:  "), std::string::npos);
    EXPECT_NE(text.find("100%s %d %n written as given"), std::string::npos);
    ExpectGolden("HtmlLogFirstRun.html");
}

TEST_F(CHtmlLogTest, SevenEarlierRunsKeepFive)
{
    for (int run = 0; run < 7; ++run)
        Run(2);
    log.SetPath(path);
    log.Info("eighth run");
    const std::string text = Slurp(path);
    // The new run plus five kept ones; the two oldest of the seven are gone.
    EXPECT_EQ(Count(text, "Computername:"), 6u);
    EXPECT_EQ(Count(text, "<title>Game log</title>"), 1u);
    // The fifth-newest old run has lost its date line; the four newer kept theirs.
    EXPECT_EQ(Count(text, "<STRONG><FONT color=\"black\" size=\"2\">"), 5u);
    ExpectGolden("HtmlLogEighthRun.html");
}

TEST_F(CHtmlLogTest, FewerRunsAreCopiedWhole)
{
    Run(1);
    const std::string first = Slurp(path);
    Run(1);
    const std::string second = Slurp(path);
    // The footer is taken off before comparing, because the second run's block takes its place.
    const std::string firstBody = first.substr(0, first.size() - CHtmlLog::Footer().size());
    EXPECT_EQ(second.compare(0, firstBody.size(), firstBody), 0);
}

TEST_F(CHtmlLogTest, ForeignFiles)
{
    struct Case
    {
        const char* name;
        std::string old;
    } cases[] = {
        {"one line", "Computername: elsewhere"},
        {"empty", ""},
        {"short lines", "a\nComputername: x\nb\n"},
        {"no footer", std::string(100, 'x')},
    };
    // Old content that is not a log must neither break the new run nor survive as if it were one.
    for (const Case& c : cases)
    {
        Spit(path, c.old);
        log.SetPath(path);
        log.Info("after");
        const std::string text = Slurp(path);
        EXPECT_EQ(text.compare(0, CHtmlLog::Preamble().size(), CHtmlLog::Preamble()), 0) << c.name;
        // Two of the old texts hold this word themselves, so a count of one shows they were not
        // carried over as runs.
        EXPECT_EQ(Count(text, "Computername:"), 1u) << c.name;
        EXPECT_NE(text.find("after"), std::string::npos) << c.name;
    }
    Spit(path, "<html>\n<head>\nforeign\n");
    log.SetPath(path);
    ExpectGolden("HtmlLogForeign.html");
}

TEST_F(CHtmlLogTest, RowReplacesLastFooterLengthOfForeignFile)
{
    log.SetPath(path);
    // Exactly 100 bytes with different letters for the last 70, so the row must begin at offset
    // 30.
    const std::string foreign = std::string(30, 'k') + std::string(70, 'z');
    // The file is swapped after SetPath, so the row meets content the log did not write.
    Spit(path, foreign);
    log.Info("x");
    const std::string text = Slurp(path);
    EXPECT_EQ(text.substr(0, 30), std::string(30, 'k'));
    EXPECT_EQ(text.compare(30, 5, "<TR>\n"), 0);
    EXPECT_EQ(text.find(std::string(70, 'z')), std::string::npos);

    // Shorter than the footer: the row goes after what is there.
    Spit(path, "short");
    log.Info("y");
    const std::string shortText = Slurp(path);
    EXPECT_EQ(shortText.substr(0, 5), "short");
    EXPECT_EQ(shortText.substr(shortText.size() - 70), CHtmlLog::Footer());
}

TEST_F(CHtmlLogTest, RowBeforePathUsesDataFolderAndLaterPathStartsAfresh)
{
    // The folder text is joined directly to the file name, hence the slash at its end.
    CHtmlLog::SetDataFolderSource([this] { return root + "/"; });
    log.Info("early");
    // The source is shared by all logs and captures this fixture, so it has to be removed before
    // the fixture is gone.
    CHtmlLog::SetDataFolderSource(nullptr);
    EXPECT_EQ(log.GetPath(), path);
    EXPECT_NE(Slurp(path).find("early"), std::string::npos);

    const std::string other = root + "/other.html";
    // The early row stays in the first file and is not copied to the new path.
    log.SetPath(other);
    EXPECT_EQ(Slurp(other).find("early"), std::string::npos);
}

TEST_F(CHtmlLogTest, MachineTextsAreShownAsPlainText)
{
    log.SetMachineSource(
        []
        {
            CHtmlLog::SMachine m;
            m.video = "Renderer <b> & co";
            return m;
        });
    log.SetPath(path);
    EXPECT_NE(Slurp(path).find("Video: Renderer &lt;b&gt; &amp; co</FONT>"), std::string::npos);
}

TEST_F(CHtmlLogTest, UnwritablePathDropsRows)
{
    log.SetPath(root + "/missing/folder/Log.html");
    log.Info("dropped");
    // Reaching this point is the result: neither call may throw or crash.
    SUCCEED();
}

// On a full disk (a file-size limit, wherever it falls in the new row) a row
// is left out whole: the file is the log as it was, ending with its footer,
// never inside a row. A new run that finds no room keeps the old file whole.
TEST_F(CHtmlLogTest, AFullDiskDropsTheRowWhole)
{
    Run(2);
    const std::string before = Slurp(path);
    log.Info("a row that fits");
    const size_t rowSize = Slurp(path).size() - before.size();
    Spit(path, before);
    for (size_t room : {size_t(0), size_t(1), rowSize / 2, rowSize - 1})
    {
        SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(rowSize) + " bytes");
        {
            testsupport::ScopedFileSizeLimit full(before.size() + room);
            ASSERT_TRUE(full.Active());
            log.Error("a row that does not fit");
        }
        EXPECT_EQ(Slurp(path), before);
    }
    log.Info("room again");
    const std::string after = Slurp(path);
    EXPECT_NE(after.find("room again"), std::string::npos);
    EXPECT_EQ(after.find("does not fit"), std::string::npos);
    EXPECT_EQ(after.substr(after.size() - CHtmlLog::Footer().size()), CHtmlLog::Footer());

    {
        testsupport::ScopedFileSizeLimit full(after.size() + 100);
        ASSERT_TRUE(full.Active());
        log.SetPath(path);
    }
    EXPECT_EQ(Slurp(path), after);
}

// An error row written on every frame for a minute, with a text of its own
// each time or the same: the same text is written the first few times and
// then counted, a row every few seconds; different texts are all written,
// as are repeated Info rows (the scripts' trace lines repeat on purpose).
TEST_F(CHtmlLogTest, AnErrorRowRepeatedEveryFrameIsCounted)
{
    double now = 0;
    log.SetRepeatClock([&now] { return now; });
    log.SetPath(path);
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        log.Error("Can't find sprite &quot;fish&quot; <b>x</b>");
        if (frame < 100)
            log.Warning("frame " + std::to_string(frame));
        now += 1.0 / 60;
    }
    for (int i = 0; i < 10; ++i)
        log.Info("event menu shown");
    log.WriteLeftOutCounts();
    const std::string text = Slurp(path);
    const unsigned full = platform::hge::RepeatFilter::FULL_COPIES;
    EXPECT_EQ(Count(text, "Can't find sprite &quot;fish&quot; <b>x</b>"), full);
    const size_t counts = Count(text, "more rows like this in");
    EXPECT_GE(counts, size_t(60 / platform::hge::RepeatFilter::REPORT_SECONDS) - 1);
    EXPECT_LE(counts, size_t(60 / platform::hge::RepeatFilter::REPORT_SECONDS) + 1);
    EXPECT_NE(text.find("frame 99"), std::string::npos);
    EXPECT_NE(text.find("not written: Can't find sprite &quot;fish&quot; x"), std::string::npos);
    EXPECT_EQ(Count(text, "event menu shown"), 10u);
    EXPECT_LT(text.size(), 64u * 1024);
}

// Whatever is written, the rows of one run stay within the limit and one row
// says so; the next run writes again.
TEST_F(CHtmlLogTest, ARunWritesAtMostItsLimit)
{
    log.SetPath(path);
    const std::string filler(1000, 'x');
    for (size_t i = 0; i < 2 * CHtmlLog::RUN_LIMIT_BYTES / filler.size(); ++i)
        log.Info(std::to_string(i) + filler);
    const std::string text = Slurp(path);
    EXPECT_LE(text.size(), CHtmlLog::RUN_LIMIT_BYTES + 8 * 1024);
    EXPECT_GT(text.size(), CHtmlLog::RUN_LIMIT_BYTES - 2 * filler.size());
    EXPECT_EQ(Count(text, "as much as one run may"), 1u);
    EXPECT_EQ(text.substr(text.size() - CHtmlLog::Footer().size()), CHtmlLog::Footer());

    log.SetPath(path);
    log.Info("the next run");
    EXPECT_NE(Slurp(path).find("the next run"), std::string::npos);
}

// Made before the log is first used, so it is destroyed after the log would be.
struct LogsAtExit
{
    ~LogsAtExit() { CHtmlLog::GetInstance().Info("logged at exit"); }
};

} // namespace

// Script objects collected when the script state closes at exit still log.
TEST(CHtmlLogExitTest, RowsFromDestructorsRunAtExitAreWritten)
{
    // A process of its own, in which nothing has used the log yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fixed name, not a random one: the child process runs this test again from its start, and
    // both processes must arrive at the same folder.
    const std::filesystem::path folder = std::filesystem::absolute("htmllog-exit-test");
    const std::string path = (folder / "Log.html").string();
    // std::exit runs the destructors of statics in reverse order of construction, so the object
    // made first logs last. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            std::filesystem::create_directories(folder);
            static LogsAtExit early;
            CHtmlLog::GetInstance().SetPath(path);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Read by the parent process after the child has ended, so the row must really have reached
    // the disk.
    EXPECT_NE(Slurp(path).find("logged at exit"), std::string::npos);
    std::filesystem::remove_all(folder);
}
