/*
 * Writes small string table files, loads them with hgeStringTable and checks which texts come back
 * and what reaches the log. The fake HGE collects log lines in fake.logLines, which is how the
 * tests see that a bad line was reported and not silently dropped. Together the cases cover
 * escapes, duplicates, name length, text encodings and files that are missing or cut short.
 */
#include "platform/helpers/hgeStringTable.h"

#include "platform/os/Path.h"
#include "tests/support/FakeHgeTest.h"

#include <unistd.h>

namespace
{

class hgeStringTableTest : public testing_support::FakeHgeTest
{
protected:
    // The process id in the folder name keeps test processes running side by side from overwriting
    // each other's files. Within one process, reusing a name replaces the earlier file.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string folder = ::testing::TempDir() + "strtab_" + std::to_string(::getpid());
        EXPECT_TRUE(platform::os::CreateDirectories(folder));
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(platform::os::WriteFileAtomic(path, content));
        return path;
    }
    // Searches the lines logged since the test began, so a match may come from an earlier step of
    // the same test.
    bool Logged(const std::string& part) const
    {
        for (const std::string& line : fake.logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST_F(hgeStringTableTest, ReadsEntriesEscapesAndCommentsAndSkipsBadLines)
{
    const std::string path = Write("Texts.txt", "[HGESTRINGTABLE]\r\n"
                                                "; a comment line\r\n"
                                                "WARNING = \"Warning!\"\r\n"
                                                "Quote=\"He said \\\"hi\\\"\\tand left\\\\\"\r\n"
                                                "TwoLines = \"first\\nsecond\"\r\n"
                                                "Spread = \"over\r\ntwo lines\"\r\n"
                                                "Twice = \"old\"\n"
                                                "Twice = \"new\"\n"
                                                "this line is broken\n"
                                                "NoQuotes = plain\n"
                                                "Empty = \"\"\n"
                                                "Czech = \"Příliš žluťoučký kůň\"\n");
    hgeStringTable table(path.c_str());
    ASSERT_TRUE(table.IsLoaded());
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"WARNING", "Warning!"},
        {"Quote", "He said \"hi\"\tand left\\"},
        {"TwoLines", "first\nsecond"},
        {"Spread", "over\ntwo lines"},
        {"Twice", "new"},
        {"Empty", ""},
        {"Czech", "Příliš žluťoučký kůň"},
    };
    for (const Case& c : cases)
    {
        // Null means that there is no such name, so an entry with an empty text must still give a
        // pointer.
        ASSERT_NE(table.GetString(c.name), nullptr) << c.name;
        EXPECT_STREQ(table.GetString(c.name), c.text) << c.name;
    }
    // Twice is counted once, with its later text, and the two bad lines aren't counted.
    EXPECT_EQ(table.Count(), 7u);
    EXPECT_EQ(table.GetString("warning"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(table.GetString("NoQuotes"), nullptr);
    EXPECT_EQ(table.GetString(nullptr), nullptr);
    EXPECT_TRUE(Logged("line 10"));
    EXPECT_TRUE(Logged("line 11"));
}

TEST_F(hgeStringTableTest, AddedEntriesComeFirstAndNamesHaveALimit)
{
    hgeStringTable table(Write("Small.txt", "[HGESTRINGTABLE]\nA = \"from file\"\n").c_str());
    EXPECT_TRUE(table.AddString("A", "added"));
    EXPECT_STREQ(table.GetString("A"), "added");
    EXPECT_TRUE(table.AddString("B", "new"));
    EXPECT_STREQ(table.GetString("B"), "new");

    // 63 characters is the longest name accepted; 64 is refused, not shortened.
    const std::string longest(63, 'k'), tooLong(64, 'k');
    EXPECT_TRUE(table.AddString(longest.c_str(), "fits"));
    EXPECT_STREQ(table.GetString(longest.c_str()), "fits");
    EXPECT_FALSE(table.AddString(tooLong.c_str(), "refused"));
    EXPECT_EQ(table.GetString(tooLong.c_str()), nullptr);
    EXPECT_TRUE(Logged("longer than 63"));

    // The limit holds for files too, and the refused entry doesn't stop the next one from loading.
    // This file also has no header line.
    hgeStringTable fromFile(Write("Long.txt", tooLong + " = \"x\"\n" + longest + " = \"y\"\n").c_str());
    EXPECT_EQ(fromFile.GetString(tooLong.c_str()), nullptr);
    EXPECT_STREQ(fromFile.GetString(longest.c_str()), "y");
}

TEST_F(hgeStringTableTest, MissingFileAndOtherEncodings)
{
    // A failed load leaves an empty table that can still be queried.
    hgeStringTable missing("no/such/Strings.txt");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.Count(), 0u);
    EXPECT_TRUE(Logged("no/such/Strings.txt"));

    // UTF-16 little-endian with a byte-order mark, as Windows editors save "Unicode".
    const std::u16string text = u"[HGESTRINGTABLE]\r\nKůň = \"žluťoučký\"\r\n";
    std::string utf16 = "\xFF\xFE";
    // Low byte first: ů, U+016F, is written as 6F 01. The lookup below uses a narrow string, so
    // the loader has to convert names as well as texts.
    for (char16_t c : text)
    {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    hgeStringTable wide(Write("Wide.txt", utf16).c_str());
    ASSERT_TRUE(wide.IsLoaded());
    EXPECT_STREQ(wide.GetString("Kůň"), "žluťoučký");

    hgeStringTable bom(Write("Bom.txt", "\xEF\xBB\xBF[HGESTRINGTABLE]\nX = \"y\"\n").c_str());
    EXPECT_STREQ(bom.GetString("X"), "y");

    // An open quote runs to the end of the file, so B is lost while A, read before it, stays.
    hgeStringTable unterminated(Write("Open.txt", "A = \"one\"\nB = \"never closed\n").c_str());
    EXPECT_STREQ(unterminated.GetString("A"), "one");
    EXPECT_EQ(unterminated.GetString("B"), nullptr);
    EXPECT_TRUE(Logged("no closing quote"));
}
