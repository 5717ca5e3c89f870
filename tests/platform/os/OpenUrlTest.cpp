/*
 * Checks which addresses may be handed to the desktop to open: http and https ones with something
 * after the slashes.
 */
#include "platform/os/OpenUrl.h"

#include <gtest/gtest.h>

using platform::os::IsOpenableUrl;

TEST(OpenUrlTest, OnlyWebLinksAreOpened)
{
    struct Case
    {
        const char* url;
        bool ok;
    };
    // The scheme matches in any letter case. The row with "\\n" holds a backslash and the letter
    // n, which is accepted, while the control character \x01 is refused.
    const Case cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a?b=c&d=e", true},
        {"https://example.com/a b;rm -rf ~", true}, // handed over as one argument, never to a shell
        {"https://", false},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"https://example.com/\\nrm", true},
        {"https://example.com/\x01", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
    EXPECT_FALSE(platform::os::OpenUrl("file:///etc/passwd"));
}
