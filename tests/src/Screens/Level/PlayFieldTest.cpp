/*
 * Tests the play field: its list of objects, the search under the mouse, the calls it makes to the
 * level's script object, hints and tools. Most tests place the mouse, run frames and compare the
 * recorded calls; some call the field directly or go through Lua. Frames matter, because a new
 * entity joins the manager in one, a destroyed object is deleted in one, and the field sees what
 * lies under the panel's or the inventory's mouse a frame late. Separate fixtures serve the tests
 * that need another level script or an inventory.
 */
#include "src/Screens/Level/PlayField.h"

#include "Corvane/Runtime/Console.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/ScriptedGameScreen.h"
#include "tests/src/Screens/Level/LevelWorld.h"
#include "tests/support/RecordingConsole.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

using Strings = std::vector<std::string>;

// Two task objects, "cup" and "key", and a third object that is no task's.
const char* kTasks = R"(
local cups = CTask('cup') cups:AddObject('cup')
local keys = CTask('key') keys:AddObject('key')
play_field:GetLevelScreen():AddTask(cups)
play_field:GetLevelScreen():AddTask(keys)
)";

class PlayFieldTest : public level_testing::LevelWorld
{
protected:
    PlayFieldTest() : LevelWorld("PlayFieldTest")
    {
        level = Level(kTasks);
        field = level->GetPlayField();
        // The field has to join the manager before it is updated. With this frame done here, the
        // first Frame of a test already reaches it.
        Frame();
        // The cup covers x from 0 to 8 and the key from 20 to 28. The tests below therefore use x
        // = 1 for the cup, 21 for the key and 50 for empty space.
        cup = field->CreateObject("cup", Anim("opaque"), 0, 0, 1, 0, 1, 1);
        key = field->CreateObject("key", Anim("opaque"), 20, 0, 1, 0, 1, 1);
        ClearCalls();
    }
    CLevelScreen* level = nullptr;
    CPlayField* field = nullptr;
    CGameObject* cup = nullptr;
    CGameObject* key = nullptr;
};

TEST_F(PlayFieldTest, ObjectsAreChildrenOfTheFieldAndListedByTheLevel)
{
    EXPECT_EQ(cup->GetParent(), field);
    EXPECT_EQ(cup->GetOwningScreen(), level);
    EXPECT_EQ(field->GetName(), folder.Path() + "/level.lua");
    EXPECT_EQ(field->GetObjects(), (std::list<CGameObject*>{cup, key}));
    EXPECT_FLOAT_EQ(field->GetMaxObjectZ(), 1.0f);

    // A second object under a used name gives the first one back.
    EXPECT_EQ(field->CreateObject("cup", Anim("clear"), 5, 5, 9, 0, 1, 1), cup);
    EXPECT_EQ(field->GetObjects().size(), 2u);

    // No frame runs between the deletions and the checks, so the names must leave the field at
    // once, whenever the objects themselves are deleted. An empty field reports -1 as its greatest
    // z.
    field->DeleteObject("cup");
    field->DeleteObject("key");
    EXPECT_FALSE(field->HasObject("cup"));
    EXPECT_FLOAT_EQ(field->GetMaxObjectZ(), -1.0f);
}

TEST_F(PlayFieldTest, ClicksReachTheLevelObject)
{
    struct Case
    {
        const char* what;
        float x;
        std::string tool;
        bool paused;
        std::set<int> pressed, released;
        Strings calls;
    };
    // Each expected line is the method's name and its arguments joined by spaces, so "OnToolApply
    // " ends in a space because its one argument is an empty text. On empty space that is what the
    // script gets even while the hammer is set. A missing object is passed as nil and written as
    // such.
    const std::vector<Case> cases = {
        {"press on an object", 1, "", false, {HGEK_LBUTTON}, {}, {"OnObjectMouseDown cup"}},
        {"release on an object", 1, "", false, {}, {HGEK_LBUTTON}, {"OnObjectMouseUp cup"}},
        {"press and release",
         1,
         "",
         false,
         {HGEK_LBUTTON},
         {HGEK_LBUTTON},
         {"OnObjectMouseDown cup", "OnObjectMouseUp cup"}},
        {"press on empty space", 50, "", false, {HGEK_LBUTTON}, {}, {"OnToolApply "}},
        {"release on empty space", 50, "", false, {}, {HGEK_LBUTTON}, {}},
        {"tool on an object", 1, "hammer", false, {HGEK_LBUTTON}, {}, {"OnToolApply hammer cup"}},
        {"tool on empty space", 50, "hammer", false, {HGEK_LBUTTON}, {}, {"OnToolApply "}},
        {"paused, press on an object", 1, "", true, {HGEK_LBUTTON}, {}, {}},
        {"paused, press on empty space", 50, "", true, {HGEK_LBUTTON}, {}, {"OnToolApply "}},
        {"paused, tool on an object", 1, "hammer", true, {HGEK_LBUTTON}, {}, {"OnToolApply hammer cup"}},
        {"right press on an object", 1, "", false, {HGEK_RBUTTON}, {}, {"OnObjectRButtonMouseDown cup"}},
        {"right press on empty space", 50, "", false, {HGEK_RBUTTON}, {}, {"OnObjectRButtonMouseDown nil"}},
    };
    for (const Case& c : cases)
    {
        Mouse(c.x, 1);
        // This frame lets the field find the object at the new position before any button goes
        // down. The enter and leave calls it causes, and the one from SetTool, are then cleared.
        Frame();
        field->SetTool(c.tool);
        ClearCalls();
        if (c.paused)
        {
            // A paused field is not ticked; its button handler still runs when called.
            field->Stop();
            // The handler works with the object found in the frame before Stop. Without a tool a
            // paused field keeps quiet about a press on an object, but tool use and presses on
            // empty space still reach the script.
            field->OnLeftMouseButton(true);
            field->Go();
        }
        else
            Frame(c.pressed, c.released);
        EXPECT_EQ(Calls(), c.calls) << c.what;
    }
}

TEST_F(PlayFieldTest, EnterAndLeaveFollowTheObjectUnderTheMouse)
{
    Mouse(1, 1);
    Frame();
    Mouse(21, 1);
    Frame();
    Mouse(50, 1);
    Frame();
    // A second frame over empty space must add nothing: the leave is sent once, when the object
    // changes.
    Frame();
    EXPECT_EQ(Calls(), (Strings{"OnObjectMouseEnter cup", "OnObjectMouseLeave cup", "OnObjectMouseEnter key",
                                "OnObjectMouseLeave key"}));
}

TEST_F(PlayFieldTest, AnObjectDestroyedByItselfLeavesTheField)
{
    Mouse(1, 1);
    Frame();
    // The mouse does not move again, so the field holds a pointer to the cup at the moment it is
    // destroyed. The test is about that pointer being dropped, and would prove nothing if the cup
    // had not been found first.
    ASSERT_EQ(field->GetObjectUnderMouse(), cup);
    level->UnregisterGameObject(cup); // as a script would, before destroying it
    cup->Destroy();
    Frame(); // deleted here
    Frame();
    EXPECT_FALSE(field->HasObject("cup"));
    EXPECT_EQ(field->GetObjects(), (std::list<CGameObject*>{key}));
    EXPECT_EQ(field->GetObjectUnderMouse(), nullptr);
}

// The author's case: a level keeps an object of its field, deletes it, and a
// moment later uses it again. Each use is a script error that names it.
TEST_F(PlayFieldTest, AnObjectKeptPastItsDeletionIsAScriptErrorThatNamesIt)
{
    testing_support::RecordingConsole console;
    // The last GetX runs after DeleteObject in the same script and must still work, since the
    // object is deleted only in a later frame. The assertion on the empty console below covers it.
    scripts.RunString(
        "Kept = play_field:GetObject('cup') play_field:DeleteObject('cup') KeptX = Kept:GetX()");
    // The cup was made after the fixture's frame, so it takes one frame to join the manager and
    // another to be deleted.
    Frame(); // deleted
    Frame();
    ASSERT_TRUE(console.lines.empty()) << console.Only();
    // Each row holds a script line and the method name its message must end with. The last one
    // passes the dead object as an argument instead of calling a method on it, and the message
    // then names the field's method.
    const char* uses[][2] = {{"KeptX = Kept:GetX()", "GetX"},
                             {"Kept:SetXY(1, 2)", "SetXY"},
                             {"KeptX = Kept:GetName()", "GetName"},
                             {"KeptX = Kept:GetAnimation()", "GetAnimation"},
                             {"Kept:SetClippingRect(0, 0, 1, 1)", "SetClippingRect"},
                             {"play_field:OnObjectFound(Kept)", "OnObjectFound"}};
    for (const auto& use : uses)
    {
        console.Clear();
        scripts.RunString(use[0]);
        EXPECT_EQ(console.Only(), std::string("CGameObject \"cup\" was destroyed: ") + use[1]) << use[0];
    }
    EXPECT_EQ(field->GetObjects(), (std::list<CGameObject*>{key}));
    // These globals live in the shared script manager, so they are cleared here and the Lua
    // references collected before the next test.
    scripts.RunString("Kept = nil KeptX = nil collectgarbage()");
}

// Its animation, kept too, went with it. The methods of the platform's
// picture classes name no object, but their use is a script error as well.
TEST_F(PlayFieldTest, AnAnimationKeptPastItsObjectIsAScriptError)
{
    testing_support::RecordingConsole console;
    // SetFrame succeeds here while the cup still exists, so the errors counted below come from its
    // deletion and not from a bad reference.
    scripts.RunString("KeptAnimation = play_field:GetObject('cup'):GetAnimation() KeptAnimation:SetFrame(0) "
                      "play_field:DeleteObject('cup')");
    Frame(); // the object joins the manager
    Frame(); // and is deleted
    ASSERT_TRUE(console.lines.empty()) << console.Only();
    for (const char* use :
         {"KeptAnimation:Play()", "KeptX = KeptAnimation:GetWidth()", "KeptAnimation:SetFrame(0)"})
    {
        console.Clear();
        scripts.RunString(use);
        EXPECT_EQ(console.lines.size(), 1u) << use;
    }
    scripts.RunString("KeptAnimation = nil KeptX = nil collectgarbage()");
}

TEST_F(PlayFieldTest, TrackingPrintsEachEnteredObjectOnTheConsole)
{
    // The switch is a free function and not a setting of this field, so it has to be turned off
    // again or it would stay on for later tests.
    SetTrackObjectUnderMouse(true);
    Mouse(1, 1);
    Frame();
    // The cup is still under the mouse in this second frame; the count of 1 below shows that only
    // entering an object prints a line.
    Frame();
    SetTrackObjectUnderMouse(false);
    Mouse(21, 1);
    Frame();
    ASSERT_NE(Corvane::CConsole::Existing(), nullptr);
    const std::list<std::string>& lines = Corvane::CConsole::Existing()->GetOutput();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Obj under mouse: cup z = 1"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Obj under mouse: key z = 1"), 0);
}

TEST_F(PlayFieldTest, IgnoredNamesAreNotUnderTheMouse)
{
    field->IgnoreOnTestPoint("cup");
    EXPECT_TRUE(field->IsIgnoredOnTestPoint("cup"));
    EXPECT_EQ(field->FindObjectByPos(hgeVector(1, 1)), nullptr);
    field->DoNotIgnoreOnTestPoint("cup");
    EXPECT_EQ(field->FindObjectByPos(hgeVector(1, 1)), cup);

    // This task is not one of the level's: the field takes from it only the names of the objects
    // still to be found. With "key" found beforehand, only "cup" is ignored.
    CTask task("cups");
    task.AddObject("cup");
    task.AddObject("key");
    task.OnObjectFound("key"); // found: left alone
    field->IgnoreTaskObjectsOnTestPoint(task);
    EXPECT_TRUE(field->IsIgnoredOnTestPoint("cup"));
    EXPECT_FALSE(field->IsIgnoredOnTestPoint("key"));
    field->DoNotIgnoreTaskObjectsOnTestPoint(task);
    EXPECT_FALSE(field->IsIgnoredOnTestPoint("cup"));
}

TEST_F(PlayFieldTest, ThePanelShieldsTheField)
{
    Mouse(1, 1);
    Frame();
    ClearCalls();
    // The bar lies over the cup. The field is updated before the panel, so in the first frame
    // after this it still sees the cup, and lets go of it in the second.
    level->GetPanel()->CreateObject("bar", Anim("opaque"), 0, 0, 0, 0, 1, 1);
    Mouse(2, 2);
    Frame(); // the panel sees its object after the field's update
    Frame();
    EXPECT_EQ(field->GetObjectUnderMouse(), nullptr);
    EXPECT_EQ(Calls(), (Strings{"OnObjectMouseLeave cup"}));
    level->GetPanel()->Stop(); // an inactive panel shields nothing
    Frame();
    EXPECT_EQ(field->GetObjectUnderMouse(), cup);
}

TEST_F(PlayFieldTest, AFoundObjectUnderTheMouseIsLeftTwiceAndLeavesTheField)
{
    Mouse(1, 1);
    Frame();
    ClearCalls();
    // For an object under the mouse the leave comes both before and after OnObjectFound. The key
    // is not under the mouse and gets only the one before.
    field->OnObjectFound(cup);
    // No object is left to find after this one, so OnLastItemFound follows at once, although both
    // objects are still in flight.
    field->OnObjectFound(key);
    EXPECT_EQ(Calls(), (Strings{"OnObjectMouseLeave cup", "OnObjectFound cup", "OnObjectMouseLeave cup",
                                "OnObjectMouseLeave key", "OnObjectFound key", "OnLastItemFound key"}));
    EXPECT_TRUE(field->GetObjects().empty());
    EXPECT_EQ(cup->GetParent(), nullptr);
    EXPECT_EQ(level->GetObjectsInFlight(), (std::set<CGameObject*>{cup, key}));
    EXPECT_TRUE(level->GetObjects().empty());
}

TEST_F(PlayFieldTest, HintsPickVisibleTaskObjectsAndNeverTheSameTwiceWhenThereIsAChoice)
{
    field->CreateObject("plain", Anim("opaque"), 40, 0, 1, 0, 1, 1); // no task's
    scripts.RunString("Hints = {} function PlayHintComposition(x, y, z) Hints[#Hints + 1] = x end");
    std::vector<float> xs;
    // With two candidates, never repeating the last one means they alternate, whichever comes
    // first, so the checks below do not depend on chance. An x of 40 would mean that "plain",
    // which is in no task, had been picked.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(field->Hint());
    luabind::object hints = luabind::globals(scripts.GetLuaState())["Hints"];
    for (luabind::iterator i(hints), end; i != end; ++i)
        xs.push_back(luabind::object_cast<float>(*i));
    ASSERT_EQ(xs.size(), 6u);
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_NE(xs[i], xs[i - 1]);
    for (float x : xs)
        EXPECT_TRUE(x == 0.0f || x == 20.0f);

    // With one candidate the same one comes again; with none there is no hint.
    key->SetVisible(false);
    EXPECT_TRUE(field->Hint());
    EXPECT_TRUE(field->Hint());
    // Opacity 0 rules an object out just as SetVisible(false) does, so no candidate is left.
    cup->SetOpacity(0);
    EXPECT_FALSE(field->Hint());

    // Extra names from the script stand in when no candidate is left.
    scripts.RunString("function GetAdditionalHintObjects(list) list:push_back('plain') end");
    scripts.RunString("Hints = {}");
    EXPECT_TRUE(field->Hint());
    EXPECT_EQ(luabind::object_cast<float>(luabind::globals(scripts.GetLuaState())["Hints"][1]), 40.0f);
    scripts.RunString("Hints = nil PlayHintComposition = nil");
}

} // namespace

namespace
{

class PlayFieldMouseMoveTest : public level_testing::LevelWorld
{
protected:
    PlayFieldMouseMoveTest() : LevelWorld("PlayFieldMouseMoveTest") {}
    ~PlayFieldMouseMoveTest() override { scripts.RunString("Moves = nil"); }
};

TEST_F(PlayFieldMouseMoveTest, EveryFrameTellsThePreviousAndTheCurrentPosition)
{
    // The shared level script answers OnMouseMove with an empty function. This script runs after
    // it and replaces TestLevel; rawset puts a real method in the table, so the metatable is no
    // longer asked for that name.
    Level(R"(
Moves = {}
function TestLevel(name)
    local o = RecordingObject()
    rawset(o, 'OnMouseMove', function(self, from, to)
        Moves[#Moves + 1] = from.x .. ',' .. from.y .. '>' .. to.x .. ',' .. to.y
    end)
    return o
end
)");
    Frame(); // the field joins the manager
    Mouse(5, 6);
    Frame();
    Frame();
    Mouse(7, 8);
    Frame();
    std::vector<std::string> moves;
    luabind::object list = luabind::globals(scripts.GetLuaState())["Moves"];
    for (luabind::iterator i(list), end; i != end; ++i)
        moves.push_back(luabind::object_cast<std::string>(*i));
    // Three frames after the joining one give three entries. The middle one has equal positions,
    // so the call comes in frames without movement too.
    EXPECT_EQ(moves, (std::vector<std::string>{"0,0>5,6", "5,6>5,6", "5,6>7,8"}));
}

} // namespace

namespace
{

// An inventory whose script object hands out the tool objects "Tools" holds.
class PlayFieldToolTest : public level_testing::LevelWorld
{
protected:
    PlayFieldToolTest() : LevelWorld("PlayFieldToolTest")
    {
        hammer = new CGameObject("hammer", Anim("opaque"), 0, 0, 5, 0, 1, 1);
        rope = new CGameObject("rope", Anim("opaque"), 0, 0, 5, 0, 1, 1);
        hammer->SetLayer(2.0f);
        // The cast makes the script see the tool as the base class, the type under which
        // GetToolObject hands it back.
        scripts.SetGlobal("HammerTool", static_cast<Corvane::CGameObjectBase*>(hammer));
        // GetToolObject returns a tool for "hammer" only and nothing for other names, so "rope"
        // can be set as a tool that has no tool object. The function stands in before the level is
        // made.
        scripts.RunString("function CInventory(screen) return { GetToolObject = function(self, name) "
                          "if name == 'hammer' then return HammerTool end end } end");
        level = Level();
        field = level->GetPlayField();
        cup = field->CreateObject("cup", Anim("opaque"), 0, 0, 1, 0, 1, 1);
        Frame();
    }
    // Both globals are set outside the level's script and would otherwise remain for later tests,
    // with HammerTool naming an object of this one.
    ~PlayFieldToolTest() override { scripts.RunString("CInventory = nil HammerTool = nil"); }
    CLevelScreen* level = nullptr;
    CPlayField* field = nullptr;
    CGameObject* cup = nullptr;
    CGameObject* hammer = nullptr;
    CGameObject* rope = nullptr;
};

TEST_F(PlayFieldToolTest, SettingAToolRaisesItOverTheWholeScreenAndClearingItLowersIt)
{
    ClearCalls();
    field->SetTool("hammer");
    EXPECT_EQ(field->GetTool(), "hammer");
    EXPECT_EQ(hammer->GetParent(), field);
    // The fixture gave the hammer layer 2; it rises by one while it is the tool and returns to 2
    // when the tool is cleared. Clearing also sends no OnSetTool, hence the single recorded call.
    EXPECT_FLOAT_EQ(hammer->GetLayer(), 3.0f);
    EXPECT_TRUE(hammer->IsClippingEnabled());
    field->SetTool("");
    EXPECT_EQ(field->GetTool(), "");
    EXPECT_FLOAT_EQ(hammer->GetLayer(), 2.0f);
    EXPECT_EQ(Calls(), (Strings{"OnSetTool hammer"}));
}

TEST_F(PlayFieldToolTest, TheInventoryShieldsTheFieldUnlessADifferentObjectThanTheToolIsUnderTheMouse)
{
    CScriptedGameScreen* inventory = level->GetInventory();
    // The rope lies over the cup, so at (1, 1) both the inventory and the field have something to
    // find.
    inventory->RegisterGameObject(rope);
    struct Case
    {
        const char* tool;
        bool shielded;
    };
    // Being over an inventory object shields the field when no tool is set, and also when that
    // object is the tool itself. Only a hammer held over the rope lets the field find the cup.
    for (const Case& c : {Case{"", true}, Case{"rope", true}, Case{"hammer", false}})
    {
        field->SetTool(c.tool);
        Mouse(1, 1);
        Frame(); // the inventory finds the rope under the mouse
        Frame();
        ASSERT_EQ(inventory->GetObjectUnderMouse(), rope) << c.tool;
        EXPECT_EQ(field->GetObjectUnderMouse(), c.shielded ? nullptr : cup) << c.tool;
        // Moving off every object ends the case with nothing under the mouse, so the next one has
        // to find the rope anew.
        Mouse(100, 100);
        Frame();
    }
}

} // namespace
