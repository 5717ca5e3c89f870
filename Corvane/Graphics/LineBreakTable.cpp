/*
 * Marks, for the characters of a text, whether a wrapped line may end after them.
 * BuildLineBreakTable tells CJK from other characters with IsCjkCharacter, then lets the two mark
 * tables forbid a break on either side of a CJK character. The tables are constant, so the
 * functions share no changing state and need no order of calls.
 */
#include "Corvane/Graphics/LineBreakTable.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Corvane
{
namespace
{

struct SRange
{
    // Both ends belong to the range.
    unsigned first, last;
};

constexpr SRange kCjk[] = {
    {0x2E80, 0x2EFE}, {0x2F00, 0x2FDE}, {0x3000, 0x303E},   {0x3040, 0x309F}, {0x30A0, 0x30FF},
    {0x3190, 0x319E}, {0x31C0, 0x31EE}, {0x3400, 0x4DBE},   {0x4E00, 0x9FCE}, {0xAC00, 0xD7AE},
    {0xF900, 0xFAFE}, {0xFF00, 0xFFEE}, {0x20000, 0x2A6DE},
};

// Sorted, for binary search.
constexpr unsigned kNoBreakAfter[] = {0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010,
                                      0x3014, 0x3016, 0x301A, 0x301D, 0xFF08, 0xFF3B, 0xFF5B};

// Must stay sorted too: IsNoBreakBefore searches it by halves and would miss a mark that is out of
// order.
constexpr unsigned kNoBreakBefore[] = {
    0x2019, 0x201D, 0x2026, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015,
    0x3017, 0x301B, 0x301C, 0x301E, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
    0x3087, 0x308E, 0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5,
    0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF09, 0xFF0C, 0xFF0D,
    0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF64, 0xFF65,
};

// The counts catch a lost or doubled entry, but not one out of order.
static_assert(std::size(kNoBreakAfter) == 14, "14 opening marks");
static_assert(std::size(kNoBreakBefore) == 56, "56 closing marks");

} // namespace

bool IsCjkCharacter(unsigned code)
{
    if (code < 0x2E80)
        return false;
    return std::any_of(std::begin(kCjk), std::end(kCjk),
                       [code](const SRange& r) { return code >= r.first && code <= r.last; });
}

bool IsNoBreakAfter(unsigned code)
{
    return std::binary_search(std::begin(kNoBreakAfter), std::end(kNoBreakAfter), code);
}

bool IsNoBreakBefore(unsigned code)
{
    return std::binary_search(std::begin(kNoBreakBefore), std::end(kNoBreakBefore), code);
}

// The codes 0x4E2D 0x6587 0x3002 give true, false, false: 0x3002 may not begin a line, and a CJK
// character at the end of the text has nothing after it to break from.
void BuildLineBreakTable(const std::wstring& text, std::vector<bool>& table)
{
    table.assign(text.size(), false);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned c = std::char_traits<wchar_t>::to_int_type(text[i]);
        if (c == L'\n')
            continue;
        if (!IsCjkCharacter(c))
        {
            table[i] = c == L' ';
            continue;
        }
        if (IsNoBreakAfter(c))
            continue;
        table[i] =
            i + 1 < text.size() && !IsNoBreakBefore(std::char_traits<wchar_t>::to_int_type(text[i + 1]));
    }
}

} // namespace Corvane
