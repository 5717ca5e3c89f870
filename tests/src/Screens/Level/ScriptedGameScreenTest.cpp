/*
 * Runs a scripted screen through simulated frames and compares the calls its Lua object recorded
 * with the expected list. Make builds the screen with two objects, lets one frame pass and clears
 * the record, so a test sees only the calls it caused itself. The Lua source goes to a file during
 * set-up, and its global functions are removed when the fixture ends.
 */
#include "src/Screens/Level/ScriptedGameScreen.h"

#include "tests/src/Screens/Level/LevelWorld.h"

#include <gtest/gtest.h>

namespace
{

using Strings = std::vector<std::string>;

// Needs RecordingObject and Calls, so it is appended behind the recording level. OnBeforeDestroy
// notes whether the screen still refers to this very object; rawset stores it without triggering a
// __newindex metamethod.
const char* kScreenClass = R"(
function CTestScreen(screen)
    local o = RecordingObject()
    rawset(o, 'OnBeforeDestroy', function(self)
        Calls[#Calls + 1] = 'OnBeforeDestroy ' .. tostring(screen:GetAssociatedLuaObject() == self)
    end)
    return o
end
function CSilentScreen(screen) return nil end
)";

class ScriptedGameScreenTest : public level_testing::LevelWorld
{
protected:
    ScriptedGameScreenTest() : LevelWorld("ScriptedGameScreenTest")
    {
        path = folder.Write("screen.lua", std::string(level_testing::kRecordingLevel) + kScreenClass);
    }
    ~ScriptedGameScreenTest() override { scripts.RunString("CTestScreen = nil CSilentScreen = nil"); }
    CScriptedGameScreen* Make(const std::string& className)
    {
        auto* screen = CreateScriptedScreen(path, className);
        screen->CreateObject("book", Anim("opaque"), 0, 0, 0, 0, 1, 1);
        screen->CreateObject("lamp", Anim("opaque"), 20, 0, 0, 0, 1, 1)->Stop();
        Frame();
        ClearCalls();
        return screen;
    }
    std::string path;
};

TEST_F(ScriptedGameScreenTest, MouseOverItsObjectsReachesTheScreenObject)
{
    CScriptedGameScreen* screen = Make("CTestScreen");
    EXPECT_EQ(screen->GetName(), "CTestScreen");
    EXPECT_EQ(screen->GetScriptFileName(), path);
    Mouse(1, 1);
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON}); // both in one frame: the press only
    Frame({}, {HGEK_LBUTTON});
    Mouse(21, 1); // a paused object is entered all the same
    Frame();
    Mouse(50, 1);
    Frame();
    // The book was hit at (1, 1), so without this call (2, 2) would add a second enter to the
    // list.
    screen->IgnoreOnTestPoint("book");
    Mouse(2, 2);
    Frame();
    EXPECT_EQ(screen->GetObjectUnderMouse(), nullptr);
    EXPECT_EQ(Calls(),
              (Strings{"OnObjectMouseEnter book", "OnObjectMouseDown book", "OnObjectMouseUp book",
                       "OnObjectMouseLeave book", "OnObjectMouseEnter lamp", "OnObjectMouseLeave lamp"}));
}

TEST_F(ScriptedGameScreenTest, NotificationsAndDestructionReachTheScreenObject)
{
    CScriptedGameScreen* screen = Make("CTestScreen");
    screen->OnButtonPress("ok");
    screen->OnButtonDepress("ok");
    screen->OnButtonMouseEnter("ok");
    screen->OnButtonMouseLeave("ok");
    screen->OnListboxClicked("list", "line 2");
    screen->OnGainFocus();
    EXPECT_TRUE(screen->HasFocus());
    screen->OnLostFocus();
    EXPECT_FALSE(screen->HasFocus());
    // The expected "true" means that the Lua object is still attached while OnBeforeDestroy runs,
    // and the single entry that two further frames do not repeat it.
    screen->Destroy();
    Frame();
    Frame();
    EXPECT_EQ(Calls(), (Strings{"OnButtonPress ok", "OnButtonDepress ok", "OnButtonMouseEnter ok",
                                "OnButtonMouseLeave ok", "OnListboxClicked list line 2", "OnGainFocus",
                                "OnLostFocus", "OnBeforeDestroy true"}));
}

// A class function that returns nil leaves the screen without a Lua object; hit tests,
// notifications and destruction must cope with that.
TEST_F(ScriptedGameScreenTest, WithoutAScreenObjectItStillHitTests)
{
    CScriptedGameScreen* screen = Make("CSilentScreen");
    EXPECT_EQ(luabind::type(screen->GetAssociatedLuaObject()), LUA_TNIL);
    Mouse(1, 1);
    Frame({HGEK_LBUTTON});
    screen->OnButtonPress("ok");
    EXPECT_EQ(screen->GetObjectUnderMouse()->GetName(), "book");
    EXPECT_TRUE(Calls().empty());
    screen->Destroy();
    Frame();
    Frame();
}

} // namespace

namespace
{

class ScriptedGameScreenDeleteTest : public ScriptedGameScreenTest
{
};

TEST_F(ScriptedGameScreenDeleteTest, ADeletedObjectIsNoLongerUnderTheMouse)
{
    CScriptedGameScreen* screen = Make("CTestScreen");
    Mouse(1, 1);
    Frame();
    // Without this check the test could pass on a book that was never hit.
    ASSERT_NE(screen->GetObjectUnderMouse(), nullptr);
    screen->DeleteObject("book");
    Frame();
    Frame({HGEK_LBUTTON});
    EXPECT_EQ(screen->GetObjectUnderMouse(), nullptr);
    // Neither a leave for the deleted book nor a mouse down from the later press is expected.
    EXPECT_EQ(Calls(), (Strings{"OnObjectMouseEnter book"}));
}

} // namespace
