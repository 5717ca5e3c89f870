/*
 * Checks how CGameState keeps ordered lists of text values under a tag and a state name, and how
 * it turns them into an XML file and back. Constructing a state on an existing file loads it, and
 * destroying a state that owns itself saves it, so several tests use an inner block to force the
 * write before they read the file. The fixture gives each test its own folder and log.
 */
#include "Corvane/Saving/GameState.h"

#include "Corvane/Core/HtmlLog.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using Corvane::CGameState;
using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;
using Values = std::vector<std::string>;

namespace
{

class CGameStateTest : public ::testing::Test
{
protected:
    // The log is one object shared by the whole process, so it is pointed into this test's folder
    // before the body runs; Log() then reads the messages of this test.
    void SetUp() override { Corvane::CHtmlLog::GetInstance().SetPath(dir / "Log.html"); }
    std::string Log() const { return ReadText(dir / "Log.html"); }
    ScratchFolder dir{"state"};
};

Values ValuesOf(CGameState& state, const std::string& name, const std::string& tag = "Default")
{
    return state.GetState(name, tag).Values();
}

} // namespace

TEST_F(CGameStateTest, RecordOperations)
{
    CGameState state("");
    state.AddState("n", "1");
    state.AddState("n", "1");
    EXPECT_EQ(ValuesOf(state, "n"), (Values{"1", "1"}));
    // With two values in the record, SetState replaces only the first and logs a failed assertion,
    // then carries on: {1, 1} becomes {2, 1}.
    state.SetState("n", "2");
    EXPECT_EQ(ValuesOf(state, "n"), (Values{"2", "1"}));
    EXPECT_NE(Log().find("Assertion failed: (rec.GetSize() == 1)<br>Corvane/Saving/GameState(86) "),
              std::string::npos);

    state.SetState("fresh", "a", "T");
    EXPECT_EQ(ValuesOf(state, "fresh", "T"), (Values{"a"}));
    state.SetState("fresh", "b", "T");
    EXPECT_EQ(ValuesOf(state, "fresh", "T"), (Values{"b"}));

    state.AddState("m", "x");
    state.AddState("m", "y");
    state.AddState("m", "x");
    // Removes each matching value, not just the first: x, y, x leaves y. Taking out the last value
    // then removes the state itself.
    state.RemoveStateValue("m", "x");
    EXPECT_EQ(ValuesOf(state, "m"), (Values{"y"}));
    state.RemoveStateValue("m", "y");
    EXPECT_FALSE(state.HasState("m"));
    state.RemoveStateValue("never", "x"); // missing state: nothing happens

    // The record by reference changes the state; a missing one is a scratch record.
    state.GetState("n").AddValue("3");
    // The record held 2 and 1, so the added 3 lands at index 2; an index past the end reads as
    // empty text.
    EXPECT_EQ(state.GetState("n").GetSize(), 3u);
    EXPECT_EQ(state.GetState("n").Get(2), "3");
    EXPECT_EQ(state.GetState("n").Get(99), "");
    state.GetState("absent").AddValue("lost");
    EXPECT_FALSE(state.HasState("absent"));
    EXPECT_EQ(state.GetState("absent").GetSize(), 0u);
    EXPECT_FALSE(state.HasState("n", "OtherTag"));
    EXPECT_EQ(state.GetTags().count("OtherTag"), 0u); // HasState creates nothing
}

TEST_F(CGameStateTest, OrderingAndFileLayout)
{
    const std::string path = dir / "s.xml";
    {
        CGameState state(path);
        // Tags and names are written in byte order, so Z (0x5A) comes before z (0x7A) and tag
        // Empty before b, while the values of one name keep the order they were added in.
        state.AddState("z", "1", "b");
        state.AddState("Z", "2", "b");
        state.AddState("multi", "first", "A");
        state.AddState("multi", "second", "A");
        state.AddState("\xC3\xA9", "e-acute", "A"); // bytes above 127 sort after ASCII
        state.AddState("ab", "x", "A");
        state.AddState("a", "x", "A");
        state.RemoveState("nothing", "Empty"); // makes the tag, empty
    }
    EXPECT_EQ(ReadText(path), "<GameState>\n"
                              "    <Data>\n"
                              "        <Tags>\n"
                              "            <Tag Name=\"A\">\n"
                              "                <State Name=\"a\" Value=\"x\"/>\n"
                              "                <State Name=\"ab\" Value=\"x\"/>\n"
                              "                <State Name=\"multi\" Value=\"first\"/>\n"
                              "                <State Name=\"multi\" Value=\"second\"/>\n"
                              "                <State Name=\"\xC3\xA9\" Value=\"e-acute\"/>\n"
                              "            </Tag>\n"
                              "            <Tag Name=\"Empty\"/>\n"
                              "            <Tag Name=\"b\">\n"
                              "                <State Name=\"Z\" Value=\"2\"/>\n"
                              "                <State Name=\"z\" Value=\"1\"/>\n"
                              "            </Tag>\n"
                              "        </Tags>\n"
                              "    </Data>\n"
                              "</GameState>");

    CGameState reread(path);
    EXPECT_EQ(reread.GetTags().count("Empty"), 0u); // a tag without states is gone after a reload
    EXPECT_EQ(ValuesOf(reread, "multi", "A"), (Values{"first", "second"}));
    EXPECT_EQ(reread.GetPath(), path);
    reread.Clear("");
    EXPECT_TRUE(reread.Save());
    EXPECT_EQ(ReadText(path), "<GameState>\n    <Data>\n        <Tags/>\n    </Data>\n</GameState>");
}

TEST_F(CGameStateTest, LoadRules)
{
    // The element names Profile, T and S are accepted, so the attributes decide: a tag needs a
    // Name, and a state needs both Name and Value. Both Tags elements of the first Data are read,
    // the second Data is not. That leaves t with a = {1, 2} and u with b = {3}.
    WriteText(dir / "odd.xml", "<Profile><Other/><Data><Skip/><Tags><T Name=\"t\"><S Name=\"a\" Value=\"1\"/>"
                               "<S Value=\"no name\"/><S Name=\"no value\"/><S Name=\"a\" Value=\"2\"/></T>"
                               "<T><S Name=\"no tag name\" Value=\"x\"/></T><T Name=\"bare\"/></Tags>"
                               "<Tags><T Name=\"u\"><S Name=\"b\" Value=\"3\"/></T></Tags></Data>"
                               "<Data><Tags><T Name=\"ignored\"><S Name=\"c\" Value=\"4\"/></T></Tags></Data>"
                               "</Profile>");
    CGameState state("", CGameState::EOwner::Profile);
    state.AddState("old", "1");
    EXPECT_FALSE(state.Load(dir / "missing.xml"));
    EXPECT_TRUE(state.HasState("old")); // a failed load keeps what was there
    ASSERT_TRUE(state.Load(dir / "odd.xml"));
    EXPECT_FALSE(state.HasState("old"));
    EXPECT_EQ(ValuesOf(state, "a", "t"), (Values{"1", "2"}));
    EXPECT_EQ(ValuesOf(state, "b", "u"), (Values{"3"}));
    EXPECT_EQ(state.GetTags().size(), 2u);
    EXPECT_EQ(state.GetTags().at("t").size(), 1u);
    // Load takes the content of a file but not its path, so the object keeps the path it was
    // constructed with.
    EXPECT_EQ(state.GetPath(), "");
}

TEST_F(CGameStateTest, DestructorSavesOnlyWhenItsOwnOwner)
{
    // A saved state holds only Tags, so a save would drop Preferences and Checksum from this text;
    // finding it unchanged shows that neither destructor wrote.
    const std::string profileFile =
        "<GameState><Data><Tags/><Preferences/></Data><Checksum Value=\"1\"/></GameState>";
    WriteText(dir / "profile.xml", profileFile);
    {
        CGameState state(dir / "profile.xml", CGameState::EOwner::Profile);
        state.AddState("x", "1");
        CGameState copy("", CGameState::EOwner::Profile);
        copy = state; // content and path, still profile-owned
        EXPECT_EQ(copy.GetPath(), dir / "profile.xml");
    }
    EXPECT_EQ(ReadText(dir / "profile.xml"), profileFile);

    {
        CGameState script(dir / "script.xml");
        script.AddState("x", "1");
        // Saving to a given path does not change the object's own path, so the destructor still
        // writes script.xml, which the reread below depends on.
        EXPECT_TRUE(script.Save(dir / "elsewhere.xml"));
        EXPECT_EQ(script.GetPath(), dir / "script.xml");
    }
    CGameState reread(dir / "script.xml");
    EXPECT_TRUE(reread.HasState("x"));
}
