/*
 * Checks the UTF-8 encoding of single code points, at each length from one to four bytes, and of
 * wide strings.
 */
#include "platform/os/Utf8.h"

#include <gtest/gtest.h>

using namespace platform::os;

TEST(Utf8Test, EncodesCodePointsAndWideText)
{
    struct Case
    {
        uint32_t codePoint;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x010D, "\xC4\x8D"},     // c with caron
        {0x20AC, "\xE2\x82\xAC"}, // euro sign
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"}, // a lone surrogate is no character
        {0x110000, "\xEF\xBF\xBD"},
    };
    // 0x20AC splits into the bits 0010, 000010 and 101100, giving E2 82 AC. Surrogates and values
    // above 0x10FFFF become EF BF BD, the replacement character U+FFFD.
    for (const Case& c : cases)
    {
        std::string out;
        AppendUtf8(out, c.codePoint);
        EXPECT_EQ(out, c.bytes) << std::hex << c.codePoint;
    }
    EXPECT_EQ(WideToUtf8(L"Velmora \u010D\u20AC"), "Velmora \xC4\x8D\xE2\x82\xAC");
    EXPECT_EQ(WideToUtf8(L""), "");
}
