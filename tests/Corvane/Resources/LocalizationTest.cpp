/*
 * Loads text tables in both accepted forms, semicolon-separated lines and a string table with a
 * header, and looks the keys up again. The lookups show the order of precedence: a loaded or set
 * text comes first, then a built-in message, then a marker that contains the key. The tests load
 * repeatedly into one table, so they also show that a load replaces the earlier contents.
 */
#include "Corvane/Resources/Localization.h"

#include "Corvane/Core/HtmlLog.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using Corvane::CLocalization;
using testsupport::ScratchFolder;
using testsupport::WriteText;

namespace
{

class CLocalizationTest : public ::testing::Test
{
protected:
    // The log is a process-wide object, so each test points it at its own scratch folder.
    void SetUp() override { Corvane::CHtmlLog::GetInstance().SetPath(dir / "Log.html"); }
    ScratchFolder dir{"localization"};
    CLocalization table;
};

} // namespace

TEST_F(CLocalizationTest, SemicolonSourceAndFallbacks)
{
    // HELLO appears twice and the later line wins. ONLY has no separator and gets an empty text,
    // which still differs from the marker for an unknown key. The upper-case extension must be
    // accepted too.
    WriteText(dir / "texts.CSV", "HELLO;Hello\n#COMMENT;skipped\n;no key\nWARNING;Own warning\nTWO;\"a;b\"\n"
                                 "HELLO;Hello again\nONLY\nLAST;no line feed");
    EXPECT_TRUE(table.Load(dir / "texts.CSV"));
    struct Case
    {
        std::string key, text;
    } cases[] = {
        {"HELLO", "Hello again"},
        {"TWO", "a;b"},
        {"ONLY", ""},
        {"LAST", "no line feed"},
        {"WARNING", "Own warning"},
        {"NO_SOUND_CARD", "Sound card not detected. The game will continue without audio."},
        {"CANNOT_SWITCH_WINDOWED",
         "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported."},
        {"#COMMENT", "$ NO STRING $#COMMENT"},
        {"hello", "$ NO STRING $hello"},
        {"FOO", "$ NO STRING $FOO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.GetString(c.key), c.text) << c.key;
    EXPECT_FALSE(table.HasString(""));

    // The failed load removes HELLO and the file's own WARNING, which brings the built-in warning
    // back.
    EXPECT_FALSE(table.Load(dir / "missing.csv"));
    EXPECT_EQ(table.GetString("HELLO"), "$ NO STRING $HELLO");
    EXPECT_EQ(table.GetString("WARNING"), "Warning!");
    EXPECT_TRUE(table.HasString("FORCING_FULLSCREEN"));
}

TEST_F(CLocalizationTest, StringTableSource)
{
    // Set before the load to prove that Load discards texts added by hand as well.
    table.SetString("BEFORE", "set before the load");
    WriteText(dir / "texts.txt", "[HGESTRINGTABLE]\nHELLO = \"Hello\"\nWARNING = \"Achtung!\"\n");
    EXPECT_TRUE(table.Load(dir / "texts.txt"));
    EXPECT_EQ(table.GetString("HELLO"), "Hello");
    EXPECT_EQ(table.GetString("WARNING"), "Achtung!");
    EXPECT_EQ(table.GetString("NO_SOUND_CARD"),
              "Sound card not detected. The game will continue without audio.");
    EXPECT_FALSE(table.HasString("BEFORE"));
    EXPECT_EQ(table.GetString("BEFORE"), "$ NO STRING $BEFORE");

    table.SetString("HELLO", "Override");
    EXPECT_EQ(table.GetString("HELLO"), "Override");
    // A key of 64 characters is refused, and the refusal shows only in HasString.
    const std::string longKey(64, 'k');
    table.SetString(longKey, "refused");
    EXPECT_FALSE(table.HasString(longKey));

    // A missing string-table file still leaves the built-in messages.
    EXPECT_FALSE(table.Load(dir / "missing.txt"));
    EXPECT_EQ(table.GetString("WARNING"), "Warning!");
}

TEST_F(CLocalizationTest, ByteOrderMarkAndCrLfLineEnds)
{
    // A byte order mark left in place would become part of the first key or header, and a leftover
    // carriage return part of the text.
    struct Case
    {
        const char* file;
        std::string text;
    } cases[] = {
        {"bom.txt", "\xEF\xBB\xBF[HGESTRINGTABLE]\r\nHELLO = \"Hello\"\r\nBYE = \"Bye\"\r\n"},
        {"bom.csv", "\xEF\xBB\xBFHELLO;Hello\r\nBYE;Bye\r\n"},
    };
    for (const Case& c : cases)
    {
        WriteText(dir / c.file, c.text);
        EXPECT_TRUE(table.Load(dir / c.file)) << c.file;
        EXPECT_EQ(table.GetString("HELLO"), "Hello") << c.file;
        EXPECT_EQ(table.GetString("BYE"), "Bye") << c.file;
    }
}
