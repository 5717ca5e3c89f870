/*
 * Checks the line-break rules at two levels: the three character predicates on single code points,
 * many taken at the edges of their ranges, and the table BuildLineBreakTable fills for a whole
 * string. Flags writes that table as one digit per entry, so an expected result can stand as a
 * literal beside its text.
 */
#include "Corvane/Graphics/LineBreakTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;

namespace
{

std::string Flags(const std::wstring& text)
{
    std::vector<bool> table;
    BuildLineBreakTable(text, table);
    std::string out;
    for (bool b : table)
        out += b ? '1' : '0';
    return out;
}

TEST(LineBreakTableTest, Classes)
{
    struct SCase
    {
        unsigned code;
        bool cjk, noAfter, noBefore;
    };
    // Pairs of neighbours pin the edges: 0x2E7F is out and 0x2E80 in, 0x9FCE in and 0x9FCF out.
    const std::vector<SCase> cases = {
        {'A', false, false, false},    {0x2E7F, false, false, false}, {0x2E80, true, false, false},
        {0x2EFF, false, false, false}, {0x3042, true, false, false},  {0x3002, true, false, true},
        {0x300C, true, true, false},   {0x300D, true, false, true},   {0x2018, false, true, false},
        {0x2026, false, false, true},  {0x9FCE, true, false, false},  {0x9FCF, false, false, false},
        {0xFF65, true, false, true},   {0xFFEF, false, false, false}, {0x20000, true, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsCjkCharacter(c.code), c.cjk);
        EXPECT_EQ(IsNoBreakAfter(c.code), c.noAfter);
        EXPECT_EQ(IsNoBreakBefore(c.code), c.noBefore);
    }
}

TEST(LineBreakTableTest, Table)
{
    struct SCase
    {
        std::wstring text;
        const char* flags;
    };
    // A 1 at index i allows a break after character i: "ab cd" gives 00100, since index 2 is the
    // space.
    const std::vector<SCase> cases = {
        {L"ab cd", "00100"},
        {L"a \nb", "0100"},
        {L"\u3042\u3044\u3046", "110"},        // between ideographs, not after the last
        {L"\u3042\u3002\u3044", "010"},        // never before the full stop
        {L"\u300C\u3042\u300D\u3044", "0010"}, // never after the opening, never before the closing mark
        {L"", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Flags(c.text), c.flags);
}

} // namespace
