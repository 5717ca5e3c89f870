/*
 * Checks the conversion of UTF-8 text to wide text, in which a byte that belongs to no valid
 * sequence becomes the character of the same number instead of being dropped or ending the
 * conversion.
 */
#include "Corvane/Graphics/Utf8ToWide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(Utf8ToWideTest, Conversions)
{
    struct SCase
    {
        const char* what;
        std::string text;
        std::wstring wide;
    };
    // C4 8D gives (4 << 6) + 0x0D = 0x10D. For 0x1F600, taking off 0x10000 leaves 0xF600, whose
    // upper and lower ten bits give D83D and DE00. After a bad byte, decoding resumes at the next
    // one.
    const std::vector<SCase> cases = {
        {"empty", "", L""},
        {"ASCII", "abc", L"abc"},
        {"two-byte", "\xC4\x8D", std::wstring(1, wchar_t(0x010D))},
        {"three-byte", "\xE3\x81\x82", std::wstring(1, wchar_t(0x3042))},
        {"above U+FFFF: a surrogate pair", "\xF0\x9F\x98\x80",
         std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
        {"a Latin-1 byte stands for itself", "caf\xE9!", std::wstring{L'c', L'a', L'f', wchar_t(0xE9), L'!'}},
        {"a cut-off sequence", "a\xE3\x81", std::wstring{L'a', wchar_t(0xE3), wchar_t(0x81)}},
        {"an overlong form", "\xC0\xAF", std::wstring{wchar_t(0xC0), wchar_t(0xAF)}},
        {"valid after invalid", "\xFF\xC4\x8D", std::wstring{wchar_t(0xFF), wchar_t(0x010D)}},
        {"an encoded surrogate is no character", "\xED\xA0\x80x",
         std::wstring{wchar_t(0xED), wchar_t(0xA0), wchar_t(0x80), L'x'}},
        {"runs on both sides of two bad bytes", "\xC4\x8D\xFE\xFF\xE3\x81\x82",
         std::wstring{wchar_t(0x010D), wchar_t(0xFE), wchar_t(0xFF), wchar_t(0x3042)}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToWide(c.text), c.wide);
    }
    EXPECT_TRUE(IsValidUtf8("\xC4\x8D"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
}

} // namespace
