#include "platform/os/BoxText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::os::BoxText;

namespace
{

// Every character (not byte) 10 pixels wide.
int Measure(const std::string& text)
{
    int width = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            width += 10;
    return width;
}

} // namespace

TEST(BoxTextTest, LinesAreBrokenToFitTheWidth)
{
    struct Case
    {
        const char* name;
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits", "Warning text", 200, {"Warning text"}},
        {"broken between words", "one two three four", 90, {"one two", "three", "four"}},
        {"its own line breaks kept", "first\n\nsecond line\r\n", 200, {"first", "", "second line", ""}},
        {"runs of spaces and tabs", "a  \tb", 200, {"a b"}},
        {"a word wider than the box", "abcdefghij xy", 40, {"abcd", "efgh", "ij", "xy"}},
        {"whole characters only", "\xC5\x99\xC5\x99\xC5\x99", 20, {"\xC5\x99\xC5\x99", "\xC5\x99"}},
        {"one character wider than the box", "ab", 5, {"a", "b"}},
        {"empty", "", 100, {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoxText::Wrap(c.text, c.width, Measure), c.lines);
    }
}

// The warning about a save folder that cannot be written: one line of about
// 190 characters, which at 7.5 pixels a character is wider than a 1280-pixel
// screen; in a box of 560 pixels it takes a few lines, none wider.
TEST(BoxTextTest, ALongWarningFitsTheBox)
{
    const std::string warning =
        "The save folder /home/player/.local/share/Quorvel Game Studios/Larkspire/SE/data/ cannot be "
        "written: nothing will be saved (profiles, progress and settings stay as they were).";
    const auto measure = [](const std::string& s) { return int(s.size() * 15 / 2); };
    ASSERT_GT(measure(warning), 1280);
    const auto lines = BoxText::Wrap(warning, 560, measure);
    EXPECT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines)
    {
        EXPECT_LE(measure(line), 560) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, warning);

    std::vector<std::string> many(10, "x");
    BoxText::Limit(many, 4);
    EXPECT_EQ(many, (std::vector<std::string>{"x", "x", "x", "..."}));
}
