/*
 * Checks the 32-bit checksum that guards saved XML files. It is computed from an element's printed
 * text and stored as a signed decimal in a Checksum element beside it, under the root.
 * VerifyChecksum recomputes it from the loaded tree and returns true when the file is damaged, so
 * a false result is the good one. The tests cover fixed hash values, the possible damage to a
 * file, and changes of layout that must not count as damage.
 */
#include "Corvane/Saving/Checksum.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using Element = XMLDocument::XMLElement;

// Expected values computed once, outside this program, by this Python 3
// implementation of the formula (bytes of the UTF-8 text as signed chars):
//   def h(s):
//       x = 0
//       for b in s.encode('utf-8'):
//           c = b - 256 if b > 127 else b
//           x ^= (c + 0x9E3779B9 + (x << 6) + (x >> 2)) & 0xFFFFFFFF
//       return x - 2**32 if x >= 2**31 else x
TEST(ChecksumTest, KnownTexts)
{
    // The texts are elements as the printer writes them: four blanks per level, no line break at
    // the end. For "a" the sum is 97 + 0x9E3779B9 = 2654435866, which as a signed 32-bit number is
    // -1640531430. The name with bytes C3 AB tells signed from unsigned characters: they count as
    // -61 and -85, not 195 and 171. Changing any of this would make existing save files fail their
    // check.
    struct Case
    {
        std::string text;
        int32_t expected;
    } cases[] = {
        {"", 0},
        {"a", -1640531430},
        {"<Tag Name=\"Default\"/>", 716437799},
        {"<Profiles CurrentPlayer=\"Ann\">\n    <Player Name=\"Ann\"/>\n</Profiles>", 114380029},
        {"<Player Name=\"Zo\xC3\xAB\"/>", -167222048},
        {"<GameState>\n    <Data>\n        <Tags>\n            <Tag Name=\"Default\">\n                "
         "<State "
         "Name=\"a\" Value=\"1\"/>\n            </Tag>\n        </Tags>\n        <Preferences>\n            "
         "<MusicVolume>0.5</MusicVolume>\n        </Preferences>\n    </Data>\n</GameState>",
         -2047891482},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int32_t>(HashText(c.text)), c.expected) << c.text;

    // This element prints as the third text of the table, so both ways must give the same number.
    // A null element gives -1 and is not dereferenced.
    auto tag = std::make_shared<Element>("Tag");
    tag->AddAttribute("Name", "Default");
    EXPECT_EQ(ElementChecksum(tag), 716437799);
    EXPECT_EQ(ElementChecksum(nullptr), -1);
}

namespace
{

// A profile list with its checksum, as the game writes it.
XMLDocument ProfileList(const std::string& playerName)
{
    XMLDocument document("Players");
    auto profiles = std::make_shared<Element>("Profiles");
    auto player = std::make_shared<Element>("Player");
    player->AddAttribute("Name", playerName);
    profiles->AddElement(player);
    document.GetRootElement()->AddElement(profiles);
    auto checksum = std::make_shared<Element>("Checksum");
    // Taken after the player was added, since the sum covers the element's whole content; a later
    // change to profiles would make the document count as damaged.
    checksum->AddAttribute("Value", std::to_string(ElementChecksum(profiles)));
    document.GetRootElement()->AddElement(checksum);
    return document;
}

} // namespace

TEST(ChecksumTest, VerifyChecksum)
{
    testsupport::ScratchFolder dir("checksum");
    struct Case
    {
        const char* name;
        std::string file;
        bool damaged;
    } cases[] = {
        {"sound",
         "<Players><Profiles><Player Name=\"Ann\"/></Profiles><Checksum Value=\"1772011684\"/></Players>",
         false},
        {"tampered",
         "<Players><Profiles><Player Name=\"Bob\"/></Profiles><Checksum Value=\"1772011684\"/></Players>",
         true},
        {"neither element", "<Players/>", false},
        {"checksum only", "<Players><Checksum Value=\"5\"/></Players>", true},
        {"element only", "<Players><Profiles/></Players>", true},
        {"no value: -1", "<Players><Profiles/><Checksum/></Players>", true},
        {"malformed", "<Players><Profiles>", true},
        // Printed before the printer escaped: the raw text's checksum still passes.
        {"legacy raw ampersand",
         "<Players><Profiles><Player Name=\"A&amp;B\"/></Profiles><Checksum Value=\"" +
             std::to_string(
                 static_cast<int32_t>(HashText("<Profiles>\n    <Player Name=\"A&B\"/>\n</Profiles>"))) +
             "\"/></Players>",
         false},
    };
    for (const Case& c : cases)
    {
        testsupport::WriteText(dir / "f.xml", c.file);
        // A fresh document for each case, so nothing from the previous file remains. The result of
        // Load is ignored because the malformed case fails there and must still be reported as
        // damaged.
        XMLDocument document("");
        (void)document.Load(dir / "f.xml");
        EXPECT_EQ(VerifyChecksum(document, "Profiles"), c.damaged) << c.name;
    }

    XMLDocument missing("");
    EXPECT_FALSE(missing.Load(dir / "none.xml"));
    // A file that does not exist is no damage, unlike one that exists but cannot be parsed.
    EXPECT_FALSE(VerifyChecksum(missing, "Profiles"));

    // A name with every escaped character survives save and reload with its check.
    XMLDocument written = ProfileList("Q \"quote\" <&> ");
    ASSERT_TRUE(written.Save(dir / "users.xml"));
    XMLDocument reread("");
    ASSERT_TRUE(reread.Load(dir / "users.xml"));
    EXPECT_FALSE(VerifyChecksum(reread, "Profiles"));
    EXPECT_EQ(
        reread.GetRootElement()->GetElements()[0]->GetElements()[0]->GetAttributeValue<std::string>("Name"),
        "Q \"quote\" <&> ");
}

TEST(ChecksumTest, BlanksInValuesAndReindentedFilesKeepTheirCheck)
{
    testsupport::ScratchFolder dir("checksum-blanks");
    XMLDocument document("GameState");
    auto data = std::make_shared<Element>("Data");
    auto preferences = std::make_shared<Element>("Preferences");
    auto value = std::make_shared<Element>("Note");
    // The blanks at both ends and the doubled ones inside are part of the value; trimming or
    // merging them on load would change the recomputed sum.
    value->SetValue("  two  blanks, leading and trailing  ");
    preferences->AddElement(value);
    data->AddElement(preferences);
    document.GetRootElement()->AddElement(data);
    auto checksum = std::make_shared<Element>("Checksum");
    checksum->AddAttribute("Value", std::to_string(ElementChecksum(data)));
    document.GetRootElement()->AddElement(checksum);
    ASSERT_TRUE(document.Save(dir / "s.xml"));

    // The same file re-indented with tabs and CR LF line ends.
    std::string text = testsupport::ReadText(dir / "s.xml"), reindented;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Each line break becomes CR LF, the blanks behind it are dropped and one tab is put in:
        // "\n    <Data>" turns into "\r\n\t<Data>". The blanks within the note follow no line
        // break, so they stay.
        if (text[i] == '\n')
        {
            reindented += "\r\n";
            while (i + 1 < text.size() && text[i + 1] == ' ')
                ++i;
            reindented += "\t";
        }
        else
            reindented += text[i];
    }
    testsupport::WriteText(dir / "r.xml", reindented);

    for (const char* file : {"s.xml", "r.xml"})
    {
        XMLDocument reread("");
        ASSERT_TRUE(reread.Load(dir / file)) << file;
        // The sum comes from the parsed tree printed anew, not from the file's bytes, so both
        // layouts give the same result.
        EXPECT_FALSE(VerifyChecksum(reread, "Data")) << file;
        EXPECT_EQ(reread.GetRootElement()->GetElements()[0]->GetElements()[0]->GetElements()[0]->GetValue(),
                  "  two  blanks, leading and trailing  ")
            << file;
    }
}
