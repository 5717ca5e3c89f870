/*
 * Runs one table of texts through both escape functions, which must agree except that the XML one
 * also turns a carriage return into a numeric reference.
 */
#include "Corvane/Core/HtmlEscape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(HtmlEscapeTest, TheLogAndTheSaveFilesEscapeAlikeButForCarriageReturns)
{
    struct Case
    {
        const char* what;
        std::string text, html, xml;
    };
    // Ampersands are escaped even when they already begin a reference, so escaping twice changes
    // the text; single quotes and line feeds pass unchanged.
    const std::vector<Case> cases = {
        {"empty", "", "", ""},
        {"nothing to escape", "Level 2: 'garden'", "Level 2: 'garden'", "Level 2: 'garden'"},
        {"the four markup characters", "a&b<c>\"d\"", "a&amp;b&lt;c&gt;&quot;d&quot;",
         "a&amp;b&lt;c&gt;&quot;d&quot;"},
        {"a reference is escaped again", "&amp;", "&amp;amp;", "&amp;amp;"},
        {"a carriage return", "one\r\ntwo\r", "one\r\ntwo\r", "one&#13;\ntwo&#13;"},
        {"bytes above ASCII pass", "\xC4\x8D<", "\xC4\x8D&lt;", "\xC4\x8D&lt;"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Corvane::EscapeHtml(c.text), c.html) << c.what;
        EXPECT_EQ(Corvane::EscapeXml(c.text), c.xml) << c.what;
    }
}

} // namespace
