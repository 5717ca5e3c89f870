#include "Corvane/Saving/XMLDocument.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using Corvane::XMLDocument;
using Element = XMLDocument::XMLElement;
using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;

namespace
{

std::shared_ptr<Element> E(const std::string& name,
                           std::vector<std::pair<std::string, std::string>> attributes = {},
                           std::vector<std::shared_ptr<Element>> children = {}, const std::string& value = "")
{
    auto e = std::make_shared<Element>(name);
    for (const auto& [n, v] : attributes)
        e->AddAttribute(n, v);
    for (const auto& c : children)
        e->AddElement(c);
    e->SetValue(value);
    return e;
}

std::shared_ptr<Element> WorkedExample()
{
    return E(
        "GameState", {},
        {E("Data", {},
           {E("Tags", {}, {E("Tag", {{"Name", "Default"}}, {E("State", {{"Name", "a"}, {"Value", "1"}})})}),
            E("Preferences", {}, {E("MusicVolume", {}, {}, "0.5")})})});
}

struct PrintCase
{
    const char* name;
    std::shared_ptr<Element> element;
    std::string indent;
    std::string expected;
};

std::vector<PrintCase> PrintCases()
{
    return {
        {"nesting", WorkedExample(), "",
         "<GameState>\n"
         "    <Data>\n"
         "        <Tags>\n"
         "            <Tag Name=\"Default\">\n"
         "                <State Name=\"a\" Value=\"1\"/>\n"
         "            </Tag>\n"
         "        </Tags>\n"
         "        <Preferences>\n"
         "            <MusicVolume>0.5</MusicVolume>\n"
         "        </Preferences>\n"
         "    </Data>\n"
         "</GameState>"},
        {"self-closing with attributes", E("Tag", {{"Name", "Default"}}), "    ",
         "    <Tag Name=\"Default\"/>"},
        {"bare", E("Checksum"), "", "<Checksum/>"},
        {"value plus children", E("Mixed", {}, {E("A"), E("B", {{"x", "1"}})}, "text"), "  ",
         "  <Mixed>text      <A/>\n      <B x=\"1\"/>\n</Mixed>"},
        {"duplicate attributes", E("P", {{"k", "1"}, {"k", "2"}}), "", "<P k=\"1\" k=\"2\"/>"},
        {"escaping", E("Player", {{"Name", "A \"q\" & <b>"}}, {}, ""), "",
         "<Player Name=\"A &quot;q&quot; &amp; &lt;b&gt;\"/>"},
        {"escaped value", E("V", {}, {}, "1 < 2 & 3 > \"x\""), "",
         "<V>1 &lt; 2 &amp; 3 &gt; &quot;x&quot;</V>"},
        {"blanks kept", E("V", {{"a", " two  blanks "}}, {}, "  two  blanks  "), "",
         "<V a=\" two  blanks \">  two  blanks  </V>"},
        {"carriage return", E("V", {{"a", "x\ry"}}, {}, "one\r\ntwo\n"), "",
         "<V a=\"x&#13;y\">one&#13;\ntwo\n</V>"},
        {"apostrophe and utf-8", E("V", {{"n", "Zo\xC3\xAB's"}}), "", "<V n=\"Zo\xC3\xAB's\"/>"},
    };
}

class XMLDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { Corvane::CHtmlLog::GetInstance().SetPath(dir / "Log.html"); }
    ScratchFolder dir{"xml"};
};

} // namespace

TEST_F(XMLDocumentTest, PrintsGoldenTexts)
{
    for (const PrintCase& c : PrintCases())
        EXPECT_EQ(c.element->GetString(c.indent), c.expected) << c.name;
}

TEST_F(XMLDocumentTest, PrintParsePrintIsIdentical)
{
    for (const PrintCase& c : PrintCases())
    {
        if (c.element->GetAttributes().size() == 2 && c.element->GetAttributes()[0]->name == "k")
            continue; // the parser refuses two attributes of one name (see below)
        XMLDocument document("Root");
        auto root = document.GetRootElement();
        root->AddElement(c.element);
        ASSERT_TRUE(document.Save(dir / "x.xml")) << c.name;
        EXPECT_EQ(ReadText(dir / "x.xml"), root->GetString("")) << c.name;

        XMLDocument copy("Other");
        ASSERT_TRUE(copy.Load(dir / "x.xml")) << c.name;
        EXPECT_EQ(copy.GetErrorId(), 0);
        EXPECT_EQ(copy.GetRootElement()->GetString(""), root->GetString("")) << c.name;
    }
}

TEST_F(XMLDocumentTest, DuplicateAttributesPrintButDoNotParse)
{
    XMLDocument document("Root");
    document.GetRootElement()->AddAttribute("k", "1");
    document.GetRootElement()->AddAttribute("k", "2");
    ASSERT_TRUE(document.Save(dir / "dup.xml"));
    XMLDocument copy("Other");
    EXPECT_FALSE(copy.Load(dir / "dup.xml"));
    EXPECT_EQ(copy.GetRootElement()->GetName(), "Other");
}

TEST_F(XMLDocumentTest, ReadingIgnoresLayoutButKeepsTexts)
{
    // Declaration, comment, tabs, CR LF line ends and other indentation: the
    // tree prints as our own file would.
    WriteText(dir / "in.xml",
              "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- saved -->\r\n<Root>\r\n\t<V a=\"x  y\">"
              "  two  blanks </V>\r\n\t\t<E/>\r\n<W>   </W><N>a &amp; b</N></Root>\r\n<Later/>");
    XMLDocument document("");
    ASSERT_TRUE(document.Load(dir / "in.xml"));
    EXPECT_EQ(document.GetRootElement()->GetString(""),
              "<Root>\n    <V a=\"x  y\">  two  blanks </V>\n    <E/>\n"
              "    <W/>\n    <N>a &amp; b</N>\n</Root>");
    EXPECT_EQ(document.GetRootElement()->GetElements()[3]->GetValue(), "a & b");
}

TEST_F(XMLDocumentTest, AttributeLookup)
{
    auto e = E("P", {{"k", "12abc"}, {"k", "2"}, {"s", "text"}, {"K", "9"}});
    EXPECT_EQ(e->GetAttribute("k")->value, "12abc");
    EXPECT_EQ(e->GetAttributeValue<int>("k"), 12);
    EXPECT_EQ(e->GetAttributeValue<int>("s"), 0);
    EXPECT_EQ(e->GetAttributeValue<int>("K"), 9);
    EXPECT_EQ(e->GetAttributeValue<std::string>("s"), "text");
    EXPECT_FALSE(e->HasAttribute("missing"));
    EXPECT_EQ(e->GetAttribute("missing"), nullptr);
    EXPECT_EQ(e->GetAttributeValue<int>("missing"), 0);
}

TEST_F(XMLDocumentTest, FailedLoadsKeepTheTree)
{
    XMLDocument document("Fresh");
    EXPECT_FALSE(document.Load(dir / "missing.xml"));
    EXPECT_EQ(document.GetErrorId(), 2);
    EXPECT_EQ(document.GetRootElement()->GetString(""), "<Fresh/>");

    WriteText(dir / "bad.xml", "<Root><Open></Root>");
    EXPECT_FALSE(document.Load(dir / "bad.xml"));
    EXPECT_NE(document.GetErrorId(), 0);
    EXPECT_NE(document.GetErrorId(), 2);
    EXPECT_EQ(document.GetRootElement()->GetName(), "Fresh");
}

TEST_F(XMLDocumentTest, SaveCreatesFoldersAndRelativePathsMatchLoad)
{
    XMLDocument document("Root");
    ASSERT_TRUE(document.Save(dir / "a/b/c.xml"));
    EXPECT_EQ(ReadText(dir / "a/b/c.xml"), "<Root/>");

    // A relative name means the same file for both.
    const std::string relative = "velmora-xml-relative-test.xml";
    ASSERT_TRUE(document.Save(relative));
    XMLDocument copy("");
    EXPECT_TRUE(copy.Load(relative));
    EXPECT_EQ(copy.GetRootElement()->GetName(), "Root");
    std::remove(relative.c_str());
}

TEST_F(XMLDocumentTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    XMLDocument old("Old");
    ASSERT_TRUE(old.Save(dir / "s.xml"));

    // The disk fills up while the temporary file is written.
    XMLDocument big("New");
    big.GetRootElement()->SetValue(std::string(1 << 16, 'x'));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = big.Save(dir / "s.xml");
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadText(dir / "s.xml"), "<Old/>");

    // A crash after the temporary file was written leaves it beside the old
    // file; the old file still loads and the next save goes through.
    WriteText(dir / "s.xml.tmp", "<New>half");
    XMLDocument reread("");
    ASSERT_TRUE(reread.Load(dir / "s.xml"));
    EXPECT_EQ(reread.GetRootElement()->GetName(), "Old");
    ASSERT_TRUE(big.Save(dir / "s.xml"));
    XMLDocument fresh("");
    ASSERT_TRUE(fresh.Load(dir / "s.xml"));
    EXPECT_EQ(fresh.GetRootElement()->GetName(), "New");

    // A folder in the file's place cannot be replaced.
    platform::os::CreateDirectories(dir / "folder.xml");
    EXPECT_FALSE(old.Save(dir / "folder.xml"));
}

namespace
{

std::string Nested(const std::string& open, const std::string& close, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace

// The parser recurses once per level: a file nested deeper than any file of
// ours is refused before it is parsed, like any other damaged file. Tags whose
// attribute values or declarations hold what looks like an end tag or an
// empty-element end must not hide their depth from the check.
TEST_F(XMLDocumentTest, DeeplyNestedFilesAreRefused)
{
    const int deep = 40000;
    struct Case
    {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"plain", Nested("<a>", "</a>", deep), false},
        {"quoted ends", Nested("<a k=\"/>\" j='</a>'>", "</a>", deep), false},
        {"unquoted values", Nested("<a k=x j=y>", "</a>", deep), false},
        {"declarations", Nested("<a><?xml version=\"1>x</a>\"?>", "</a>", deep), false},
        {"byte order marks as blanks", "\xEF\xBB\xBF" + Nested("<a x=\"1\"\xEF\xBB\xBF>", "</a>", deep),
         false},
        {"empty elements do not nest", "<r>" + Nested("<a/>", "", deep) + "</r>", true},
        {"comments and text do not nest", "<r>" + Nested("<!--<a>-->x<![CDATA[<b>]]>", "", deep) + "</r>",
         true},
        {"at the limit", Nested("<a>", "</a>", XMLDocument::MAX_DEPTH), true},
        {"one past the limit", Nested("<a>", "</a>", XMLDocument::MAX_DEPTH + 1), false},
    };
    for (const Case& c : cases)
    {
        WriteText(dir / "deep.xml", c.text);
        XMLDocument document("Old");
        EXPECT_EQ(document.Load(dir / "deep.xml"), c.loads) << c.what;
        if (!c.loads)
        {
            EXPECT_NE(document.GetErrorId(), 0) << c.what;
            EXPECT_NE(document.GetErrorId(), 2) << c.what;
            EXPECT_EQ(document.GetRootElement()->GetName(), "Old") << c.what;
        }
    }
}

// What the printer cannot write so that it reads back the same (a NUL byte,
// which ends the text for the parser) never enters the tree from a file: the
// value is cut there, with a warning.
TEST_F(XMLDocumentTest, CharacterReferencesToNulAreCut)
{
    WriteText(dir / "nul.xml", "<Root><S Name=\"a&#0;b\" Value=\"&#256;x\"/><T>one&#0;two</T>"
                               "<U Value=\"x&#x0;\">&#0;</U></Root>");
    XMLDocument document("");
    ASSERT_TRUE(document.Load(dir / "nul.xml"));
    const auto& elements = document.GetRootElement()->GetElements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->GetAttributeValue<std::string>("Name"), "a");
    EXPECT_EQ(elements[0]->GetAttributeValue<std::string>("Value"), "");
    EXPECT_EQ(elements[1]->GetValue(), "one");
    EXPECT_EQ(elements[2]->GetAttributeValue<std::string>("Value"), "x");
    EXPECT_EQ(elements[2]->GetValue(), "");
    EXPECT_NE(ReadText(dir / "Log.html").find("nul.xml holds a NUL"), std::string::npos);

    // What was read is written so that it reads back the same.
    ASSERT_TRUE(document.Save(dir / "again.xml"));
    XMLDocument again("");
    ASSERT_TRUE(again.Load(dir / "again.xml"));
    EXPECT_EQ(again.GetRootElement()->GetString(""), document.GetRootElement()->GetString(""));

    // The same in a file the parser reads as UTF-8.
    WriteText(dir / "utf8.xml", "\xEF\xBB\xBF<Root A=\"&#0;\"/>");
    ASSERT_TRUE(document.Load(dir / "utf8.xml"));
    EXPECT_EQ(document.GetRootElement()->GetAttributeValue<std::string>("A"), "");
    EXPECT_TRUE(document.GetRootElement()->HasAttribute("A"));
}

// Texts given to the tree are cut at a NUL byte too, so a saved file always
// reads back as it was printed.
TEST_F(XMLDocumentTest, TextsWithNulAreCutWhenAdded)
{
    XMLDocument document("Root");
    auto root = document.GetRootElement();
    root->AddAttribute("A", std::string("x\0y", 3));
    auto child = E("C");
    child->SetValue(std::string("v\0w", 3));
    root->AddElement(child);
    EXPECT_EQ(root->GetAttributeValue<std::string>("A"), "x");
    EXPECT_EQ(child->GetValue(), "v");
    ASSERT_TRUE(document.Save(dir / "cut.xml"));
    XMLDocument copy("");
    ASSERT_TRUE(copy.Load(dir / "cut.xml"));
    EXPECT_EQ(copy.GetRootElement()->GetString(""), root->GetString(""));
}

// A NUL byte ends the text of a file, for the parser as for the depth check.
// The parser takes the first byte of a UTF-8 sequence and the bytes after it
// as one character, so it used to step over a NUL that followed such a byte
// and read on: past the end of the text, or into what follows a NUL inside
// it (which the depth check never saw). Nothing after the first NUL is read.
TEST_F(XMLDocumentTest, NothingAfterTheFirstNulIsRead)
{
    const std::string nul(1, '\0');
    const std::string declaration = "<?xml version=\"1.0\"?>";
    struct Case
    {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"after the document", "<r/>" + nul + "<junk", true},
        {"in a text", declaration + "<o>x" + nul + "<b/></o>", false},
        {"after a two-byte lead in a text", declaration + "<o>\xC3" + nul + "<b/></o>", false},
        {"after a three-byte lead in a value", declaration + "<o v=\"\xE2" + nul + "x\"/>", false},
        {"after a four-byte lead in a comment", declaration + "<o><!--\xF0" + nul + "ab--></o>", false},
        {"hiding nesting from the depth check",
         declaration + "<o>\xF0" + nul + nul + nul + Nested("<a>", "</a>", 40000) + "</o>", false},
        {"a lead at the end of a text", declaration + "<o>\xF4", false},
        {"a lead at the end of a value", declaration + "<o v='\xE2", false},
        {"a lead at the end of a comment", declaration + "<o><!--\xC3", false},
    };
    for (const Case& c : cases)
    {
        WriteText(dir / "nul.xml", c.text);
        XMLDocument document("Old");
        EXPECT_EQ(document.Load(dir / "nul.xml"), c.loads) << c.what;
        if (!c.loads)
        {
            EXPECT_EQ(document.GetRootElement()->GetName(), "Old") << c.what;
        }
    }
}

// A text of blanks alone is no text for the parser, unless it is a CDATA
// section; such a section reads as no text too, as it would read back once
// saved.
TEST_F(XMLDocumentTest, BlankCdataReadsAsNoText)
{
    WriteText(dir / "cdata.xml",
              "<Root><A><![CDATA[ \t\n\v\f ]]></A><B><![CDATA[ x ]]></B><C><![CDATA[]]></C></Root>");
    XMLDocument document("");
    ASSERT_TRUE(document.Load(dir / "cdata.xml"));
    const auto& elements = document.GetRootElement()->GetElements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->GetValue(), "");
    EXPECT_EQ(elements[1]->GetValue(), " x ");
    EXPECT_EQ(elements[2]->GetValue(), "");

    ASSERT_TRUE(document.Save(dir / "again.xml"));
    XMLDocument again("");
    ASSERT_TRUE(again.Load(dir / "again.xml"));
    EXPECT_EQ(again.GetRootElement()->GetString(""), document.GetRootElement()->GetString(""));
}
