/*
 * Checks CSV parsing at two levels: SplitLine turns one line into cells, and Load reads a whole
 * file that the test first writes to a scratch folder. Both go through a table of inputs with the
 * expected cells. A last block checks rows of unequal length, then a failed load on an object that
 * already holds data.
 */
#include "Corvane/Resources/CSVData.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using Corvane::CCSVData;
using Row = CCSVData::Row;

TEST(CCSVDataTest, SplitLineQuoting)
{
    // A quote opens a quoted part only at the start of a cell, so mid"quote keeps its quote. An
    // unquoted carriage return or a zero byte ends the line. The zero case passes its length, 12,
    // because a plain literal would stop at the zero.
    struct Case
    {
        std::string line;
        Row expected;
    } cases[] = {
        {"a;b", {"a", "b"}},
        {"", {""}},
        {";", {"", ""}},
        {"\"x;y\";z", {"x;y", "z"}},
        {"\"say \"\"hi\"\"\";2", {"say \"hi\"", "2"}},
        {"\"quoted\" tail;n", {"quoted tail", "n"}},
        {"mid\"quote;n", {"mid\"quote", "n"}},
        {"a\rrest;ignored", {"a"}},
        {"\"keeps\rreturn\"", {"keeps\rreturn"}},
        {std::string("zero\0after;x", 12), {"zero"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCSVData::SplitLine(c.line, ';', '"'), c.expected) << c.line;
    // Another opening quote; the closing one is always the double quote.
    EXPECT_EQ(CCSVData::SplitLine("'a;b\";c", ';', '\''), (Row{"a;b", "c"}));
    EXPECT_EQ(CCSVData::SplitLine("a,b", ',', '"'), (Row{"a", "b"}));
}

TEST(CCSVDataTest, LoadRows)
{
    testsupport::ScratchFolder dir("csv");
    struct Case
    {
        const char* name;
        std::string file;
        std::vector<Row> rows;
    } cases[] = {
        {"final line feed", "k;v\nx;y\n", {{"k", "v"}, {"x", "y"}}},
        {"no final line feed", "k;v\nx;y", {{"k", "v"}, {"x", "y"}}},
        {"crlf and bom", "\xEF\xBB\xBFk;v\r\nx;\"y;z\"\r\n", {{"k", "v"}, {"x", "y;z"}}},
        {"empty line", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"newline escape", "k;two\\nlines \\x\n", {{"k", "two\nlines \\x"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
    {
        testsupport::WriteText(dir / "t.csv", c.file);
        CCSVData csv;
        ASSERT_TRUE(csv.Load(dir / "t.csv")) << c.name;
        // Stops the test on a wrong count before the loops index the rows.
        ASSERT_EQ(csv.GetRowCount(), c.rows.size()) << c.name;
        for (unsigned r = 0; r < c.rows.size(); ++r)
            for (unsigned col = 0; col < c.rows[r].size(); ++col)
                EXPECT_EQ(csv.GetCell(r, col), c.rows[r][col]) << c.name;
    }

    testsupport::WriteText(dir / "t.csv", "a;b;c\nd\n");
    CCSVData csv;
    ASSERT_TRUE(csv.Load(dir / "t.csv"));
    EXPECT_EQ(csv.GetMaxColumnCount(), 3u);
    EXPECT_TRUE(csv.HasCell(0, 2));
    EXPECT_FALSE(csv.HasCell(1, 1));
    EXPECT_EQ(csv.GetCell(1, 1), "");
    EXPECT_EQ(csv.GetCell(9, 0), "");
    // A failed load must also drop the rows of the previous file.
    EXPECT_FALSE(csv.Load(dir / "missing.csv"));
    EXPECT_EQ(csv.GetRowCount(), 0u);
    EXPECT_EQ(csv.GetMaxColumnCount(), 0u);
}
