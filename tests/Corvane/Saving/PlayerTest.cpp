/*
 * Checks how player preferences and game state share one profile file. SPreferences reads its
 * fields from the Preferences element, leaves a field alone when its text cannot be read, and
 * writes the fields into a tree that already has a Data element. CGameState puts that element
 * there, so its SaveToElement has to run first. The last test builds such a file, checksum
 * included, and checks that creating, changing and destroying an SPlayer leaves it unchanged.
 */
#include "Corvane/Saving/Player.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Saving/Checksum.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using Element = XMLDocument::XMLElement;
using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;

namespace
{

class SPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { CHtmlLog::GetInstance().SetPath(dir / "Log.html"); }
    // Each call overwrites the same state.xml, so a returned path has to be loaded before the next
    // call.
    std::string StateFile(const std::string& preferences)
    {
        const std::string path = dir / "state.xml";
        WriteText(path, "<GameState><Data><Tags/><Preferences>" + preferences +
                            "</Preferences></Data></GameState>");
        return path;
    }
    ScratchFolder dir{"player"};
};

} // namespace

TEST_F(SPlayerTest, PreferenceTexts)
{
    // The value set before loading shows whether Load touched the field: yes leaves both true and
    // false as they were, while 2 counts as true just like 1.
    struct BoolCase
    {
        std::string text;
        bool before, expected;
    } bools[] = {
        {"true", false, true}, {"false", true, false}, {"1", false, true},    {"0", true, false},
        {"2", false, true},    {"yes", true, true},    {"yes", false, false}, {"", true, true},
    };
    for (const BoolCase& c : bools)
    {
        SPreferences p;
        p.fullscreen = c.before;
        p.Load(StateFile("<Fullscreen>" + c.text + "</Fullscreen>"));
        EXPECT_EQ(p.fullscreen, c.expected) << c.text;
    }

    // Leading blanks and trailing characters are tolerated, so 0.25x gives 0.25. A final d means
    // degrees: 180d becomes 180 * 0.017453292, about 3.14159 radians, with no clamping to a volume
    // range, but 1d5 stays 1. Text without a number keeps the default 0.5.
    struct FloatCase
    {
        std::string text;
        float expected;
    } floats[] = {
        {"0.8", 0.8f}, {"1", 1.0f},   {" 0.25x", 0.25f}, {"180d", 180 * 0.017453292f},
        {"1d5", 1.0f}, {"abc", 0.5f},
    };
    for (const FloatCase& c : floats)
    {
        SPreferences p;
        p.Load(StateFile("<MusicVolume>" + c.text + "</MusicVolume>"));
        EXPECT_FLOAT_EQ(p.musicVolume, c.expected) << c.text;
    }

    // A third is cut to six digits, so it does not read back as exactly the same float; whole
    // numbers are written without a decimal point.
    struct WriteCase
    {
        float value;
        std::string text;
    } writes[] = {{0.8f, "0.8"}, {0.75f, "0.75"}, {1.0f, "1"}, {1.0f / 3.0f, "0.333333"}};
    for (const WriteCase& c : writes)
        EXPECT_EQ(SPreferences::FloatText(c.value), c.text);
}

TEST_F(SPlayerTest, LoadsAllKeysLastOneWins)
{
    SPreferences p;
    p.Load(StateFile("<MusicVolume>0.1</MusicVolume><SoundVolume>0.2</SoundVolume><Fullscreen>0</Fullscreen>"
                     "<CustomCursor>false</CustomCursor><SoundVolume>0.3</SoundVolume><Other>9</Other>"));
    EXPECT_FLOAT_EQ(p.musicVolume, 0.1f);
    EXPECT_FLOAT_EQ(p.soundVolume, 0.3f);
    EXPECT_FALSE(p.fullscreen);
    EXPECT_FALSE(p.customCursor);

    // A file without preferences keeps the defaults.
    WriteText(dir / "plain.xml", "<GameState><Data><Tags/></Data></GameState>");
    SPlayer player("Ann", dir / "plain.xml");
    player.preferences.Load(dir / "plain.xml");
    EXPECT_FLOAT_EQ(player.preferences.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(player.preferences.soundVolume, 0.5f);
    EXPECT_TRUE(player.preferences.fullscreen);
    EXPECT_TRUE(player.preferences.customCursor);
    EXPECT_FALSE(player.tabToggle);
}

TEST_F(SPlayerTest, SaveToElementAppendsOrUpdates)
{
    XMLDocument document("GameState");
    auto root = document.GetRootElement();
    CGameState state("", CGameState::EOwner::Profile);
    state.AddState("a", "1");
    state.SaveToElement(root);
    SPreferences p;
    p.SaveToElement(root);
    EXPECT_EQ(root->GetString(""), "<GameState>\n"
                                   "    <Data>\n"
                                   "        <Tags>\n"
                                   "            <Tag Name=\"Default\">\n"
                                   "                <State Name=\"a\" Value=\"1\"/>\n"
                                   "            </Tag>\n"
                                   "        </Tags>\n"
                                   "        <Preferences>\n"
                                   "            <MusicVolume>0.5</MusicVolume>\n"
                                   "            <SoundVolume>0.5</SoundVolume>\n"
                                   "            <Fullscreen>1</Fullscreen>\n"
                                   "            <CustomCursor>1</CustomCursor>\n"
                                   "        </Preferences>\n"
                                   "    </Data>\n"
                                   "</GameState>");

    p.musicVolume = 0.8f;
    p.fullscreen = false;
    p.SaveToElement(root);
    // Data holds Tags at index 0 and Preferences at index 1; within Preferences, MusicVolume is at
    // 0 and Fullscreen at 2.
    const auto& data = root->GetElements()[0];
    ASSERT_EQ(data->GetElements().size(), 2u); // updated in place, no second element
    EXPECT_EQ(data->GetElements()[1]->GetElements()[0]->GetValue(), "0.8");
    EXPECT_EQ(data->GetElements()[1]->GetElements()[2]->GetValue(), "0");

    // Without a Data element the preferences are not written, and none is created for them.
    XMLDocument noData("GameState");
    p.SaveToElement(noData.GetRootElement());
    EXPECT_EQ(noData.GetRootElement()->GetString(""), "<GameState/>");
}

TEST_F(SPlayerTest, ProfileStateFileSurvivesThePlayer)
{
    // A profile file as the profile save writes it: state, preferences, checksum.
    const std::string path = dir / "Ann_state.xml";
    {
        XMLDocument document("GameState");
        CGameState state("", CGameState::EOwner::Profile);
        state.AddState("value", "two  blanks");
        state.SaveToElement(document.GetRootElement());
        SPreferences().SaveToElement(document.GetRootElement());
        auto checksum = std::make_shared<Element>("Checksum");
        // The sum covers Data, the root's first element, so it is taken after both the state and
        // the preferences are in it. Checksum goes beside Data, not inside it, and so does not
        // alter its own input.
        checksum->AddAttribute("Value",
                               std::to_string(ElementChecksum(document.GetRootElement()->GetElements()[0])));
        document.GetRootElement()->AddElement(checksum);
        ASSERT_TRUE(document.Save(path));
    }
    const std::string before = ReadText(path);
    {
        SPlayer player("Ann", path);
        EXPECT_EQ(player.gameState.GetState("value").Get(0), "two  blanks");
        // The added state makes the player's content differ from the file, so a save on
        // destruction would show in the comparison after the block. Assigning a state that owns
        // itself must not turn the player's state into one that saves itself.
        player.gameState.AddState("more", "1");
        CGameState fromScript("", CGameState::EOwner::Self);
        player.gameState = fromScript; // a script assigns a whole state
    }
    EXPECT_EQ(ReadText(path), before);
    XMLDocument reread("");
    ASSERT_TRUE(reread.Load(path));
    EXPECT_FALSE(VerifyChecksum(reread, "Data"));
}
