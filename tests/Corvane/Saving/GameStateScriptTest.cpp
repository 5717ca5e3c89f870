// The game state and the player record as scripts see them.
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Saving/GameState.h"
#include "Corvane/Saving/Player.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using testsupport::ScratchFolder;

namespace
{

// Runs Lua code in the program's single script manager. Its globals survive from one test to the
// next, so tests set theirs to nil at the end, above all those that refer to objects on the C++
// stack.
class GameStateScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CHtmlLog::GetInstance().SetPath(dir / "Log.html");
        // The path is pasted into a Lua literal in single quotes, so it must not contain a quote
        // or a backslash.
        scripts.RunString("StatePath = '" + dir / "script_state.xml" + "'");
    }
    std::string Eval(const std::string& expression)
    {
        // Wraps the expression in a global function, redefined on each call, and converts the
        // result in Lua. Numbers and booleans therefore arrive as text, such as "2" or "true".
        scripts.RunString("function Fixture() return tostring(" + expression + ") end");
        return scripts.CallFunction<std::string>("Fixture");
    }
    ScratchFolder dir{"statescript"};
    CScriptManager& scripts = CScriptManager::GetInstance();
};

} // namespace

TEST_F(GameStateScriptTest, TaglessFormsUseTheDefaultTag)
{
    // The default tag's 'a' ends up with 1 and 3, while the 'a' under Other is a separate state
    // holding 2. Indexes start at 0, so Get(1) is 3, and an index past the end gives an empty
    // string.
    scripts.RunString("S = CGameState(StatePath)\n"
                      "S:AddState('a', '1')\n"
                      "S:AddState('a', '2', 'Other')\n"
                      "S:SetState('b', 'x')\n"
                      "S:GetState('a'):AddValue('3')\n"
                      "R = CGameStateRecord() R:AddValue('r')\n");
    struct Case
    {
        std::string expression, expected;
    } cases[] = {
        {"DEFAULT_TAG_NAME", "Default"},
        {"S:GetState('a'):GetSize()", "2"},
        {"S:GetState('a', DEFAULT_TAG_NAME):Get(1)", "3"},
        {"S:GetState('a', 'Other'):Get(0)", "2"},
        {"S:HasState('b')", "true"},
        {"S:HasState('b', 'Other')", "false"},
        {"S:GetState('missing'):GetSize()", "0"}, // a safe empty record
        {"S:GetState('a'):Get(99)", ""},
        {"R:HasValue('r')", "true"},
        {"S:GetPath() == StatePath", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;

    // With the 1 removed, the 3 moves up to index 0. Clear with a tag leaves the other tags alone.
    scripts.RunString("S:RemoveStateValue('a', '1') S:RemoveState('b') S:Clear('Other')");
    EXPECT_EQ(Eval("S:GetState('a'):Get(0)"), "3");
    EXPECT_EQ(Eval("S:HasState('b')"), "false");
    EXPECT_EQ(Eval("S:HasState('a', 'Other')"), "false");

    // Collected script states write their file.
    scripts.RunString("S = nil R = nil collectgarbage() collectgarbage()");
    // Read only after the collection, which is what writes the file; the single 3 shows that the
    // removal reached it.
    CGameState reread(dir / "script_state.xml", CGameState::EOwner::Profile);
    EXPECT_EQ(reread.GetState("a").Values(), std::vector<std::string>{"3"});
}

TEST_F(GameStateScriptTest, PlayerProfileState)
{
    SPlayer player("Ann", dir / "Ann_state.xml");
    player.gameState.AddState("level", "1");
    // The script gets a pointer to the local player, so its changes are visible in C++ at once.
    scripts.SetGlobal("P", &player);
    EXPECT_EQ(Eval("P.name"), "Ann");
    scripts.RunString("P.gameState:AddState('found', 'key')");
    EXPECT_TRUE(player.gameState.HasState("found"));

    // The assignment replaces the contents, so 'level' is gone, but the player's state keeps its
    // own owner setting.
    scripts.RunString("local s = CGameState('') s:AddState('copied', 'yes') P.gameState = s");
    EXPECT_TRUE(player.gameState.HasState("copied"));
    EXPECT_FALSE(player.gameState.HasState("level"));
    EXPECT_EQ(player.gameState.GetOwner(), CGameState::EOwner::Profile);
    // Lua must let go of the player before the local object ends, or the global would point to a
    // dead one.
    scripts.RunString("P = nil collectgarbage()");
}

// A record a script holds stays its state's own record while the state lives:
// it sees every change, and changes through it change the state. Once the
// state goes (whichever way), the record is empty and no longer part of it,
// but the script can go on using it.
TEST_F(GameStateScriptTest, ARecordAScriptHoldsOutlivesItsState)
{
    {
        CGameState other(dir / "other_state.xml", CGameState::EOwner::Profile);
        other.AddState("k", "from file");
        ASSERT_TRUE(other.Save());
    }
    SPlayer player("Ann", dir / "Ann_state.xml");
    scripts.SetGlobal("P", &player);
    scripts.RunString("OtherPath = '" + dir / "other_state.xml" + "'");

    // Traced: 1, then 1 2 through the record, 1 2 3 through the state, and 2 3 after the removal.
    // The expression joins the size 2 with the values 2 and 3 into "223".
    scripts.RunString("S = P.gameState S:AddState('k', '1') R = S:GetState('k')\n"
                      "R:AddValue('2') S:AddState('k', '3') S:RemoveStateValue('k', '1')");
    EXPECT_EQ(Eval("R:GetSize() .. R:Get(0) .. R:Get(1)"), "223");
    EXPECT_EQ(player.gameState.GetState("k").Values(), (std::vector<std::string>{"2", "3"}));

    const struct
    {
        const char* way;
        const char* script;
    } cases[] = {
        {"its values are removed in a loop over it",
         "while R:GetSize() > 0 do S:RemoveStateValue('k', R:Get(0)) end"},
        {"its last value is removed", "S:RemoveStateValue('k', '2') S:RemoveStateValue('k', '3')"},
        {"it is removed", "S:RemoveState('k')"},
        {"its tag is cleared", "S:Clear(DEFAULT_TAG_NAME)"},
        {"everything is cleared", "S:Clear()"},
        {"another file is loaded", "S:Load(OtherPath)"},
        {"the whole state is replaced",
         "local other = CGameState('') other:AddState('other', 'x') P.gameState = other"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.way);
        // Builds the state anew and points R at a live record, because the case before left R
        // detached. S still refers to the player's own state.
        scripts.RunString("S:Clear() S:AddState('k', '2') S:AddState('k', '3') R = S:GetState('k')");
        scripts.RunString(c.script);
        EXPECT_EQ(Eval("R:GetSize()"), "0");
        EXPECT_EQ(Eval("R:Get(0)"), "");
        EXPECT_EQ(Eval("R:HasValue('2')"), "false");
        scripts.RunString("R:AddValue('after')");
        EXPECT_EQ(Eval("R:Get(0)"), "after");
        // Both conditions are needed: after loading the other file a 'k' exists again, but it must
        // not hold what was written to the detached record.
        EXPECT_FALSE(player.gameState.HasState("k") && player.gameState.GetState("k").HasValue("after"));
    }
    EXPECT_EQ(player.gameState.GetState("other").Values(), std::vector<std::string>{"x"}); // the last one
    scripts.RunString("S = nil R = nil P = nil OtherPath = nil collectgarbage()");
}

// Lua strings reach the state whole; a NUL byte in a name, value or tag is
// cut there with a warning, so the state's file still reads back with every
// value in it, as the state held it.
TEST_F(GameStateScriptTest, NulBytesAreCutAtTheInterface)
{
    // The doubled backslash leaves \0 for Lua to turn into a real NUL byte, so the cut is tested
    // in a name, values, a tag and a record's AddValue.
    scripts.RunString("S = CGameState(StatePath)\n"
                      "S:AddState('level\\0x', 'one\\0two')\n"
                      "S:SetState('set', 'a\\0b', 'Tag\\0c')\n"
                      "S:AddState('kept', 'yes')\n"
                      "S:GetState('kept'):AddValue('more\\0less')\n");
    EXPECT_EQ(Eval("S:GetState('level'):Get(0)"), "one");
    EXPECT_EQ(Eval("S:GetState('set', 'Tag'):Get(0)"), "a");
    EXPECT_EQ(Eval("S:GetState('kept'):Get(1)"), "more");
    EXPECT_NE(testsupport::ReadText(dir / "Log.html").find("NUL"), std::string::npos);

    // Collecting the state writes its file, so the checks below see what was saved and not what is
    // in memory.
    scripts.RunString("S = nil collectgarbage() collectgarbage()");
    CGameState reread(dir / "script_state.xml", CGameState::EOwner::Profile);
    EXPECT_EQ(reread.GetState("level").Values(), std::vector<std::string>{"one"});
    EXPECT_EQ(reread.GetState("set", "Tag").Values(), std::vector<std::string>{"a"});
    EXPECT_EQ(reread.GetState("kept").Values(), (std::vector<std::string>{"yes", "more"}));
}

// A script's own save answers whether the file was written.
TEST_F(GameStateScriptTest, SaveAnswersWhetherTheFileWasWritten)
{
    // A plain file takes the place of the folder in the second path below, so that save cannot
    // succeed.
    testsupport::WriteText(dir / "file", "a file where a folder belongs");
    scripts.RunString("S = CGameState(StatePath) S:SetState('a', '1')");
    EXPECT_EQ(Eval("S:Save(StatePath)"), "true");
    EXPECT_EQ(Eval("S:Save('" + dir / "file/state.xml" + "')"), "false");
    // A new state reads the file while S is still alive, so the content comes from the explicit
    // Save and not from S being collected.
    EXPECT_EQ(Eval("CGameState(StatePath):HasState('a')"), "true");
    scripts.RunString("S = nil collectgarbage()");
}
