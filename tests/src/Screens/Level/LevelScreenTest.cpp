/*
 * Runs a level frame by frame against a level script that records the callbacks it gets, and
 * compares that record with what the program side reports. Time advances just by Frame and Run, so
 * deletions, key presses and flights take effect when a test lets frames pass. Most fixtures share
 * one pattern: build a level from a script, let a frame settle it, clear the recorded calls, act,
 * then read Calls(). The flight tests depend on elapsed seconds, so the length and order of their
 * Run calls matter. The last fixture makes the callbacks raise errors and reads the log file
 * instead.
 */
#include "src/Screens/Level/LevelScreen.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/GUI/TextEntity.h"
#include "Corvane/Resources/Localization.h"
#include "Corvane/Runtime/Console.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/PlayField.h"
#include "src/Screens/Level/ScriptedGameScreen.h"
#include "tests/src/Screens/Level/LevelWorld.h"
#include "tests/support/RecordingConsole.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

using Strings = std::vector<std::string>;

class LevelScreenTest : public level_testing::LevelWorld
{
protected:
    LevelScreenTest() : LevelWorld("LevelScreenTest") {}

    // Runs frames of `dt` until `seconds` have passed.
    void Run(float seconds, float dt = 0.05f)
    {
        // The small margin absorbs float rounding: 0.3 s at 0.05 s is six frames, and without it a
        // sum just below 0.3 would add a seventh and shift the timing checks.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            Frame({}, {}, dt);
    }
    bool Has(const std::string& call)
    {
        // Kept in a local so that both iterators belong to one list. The comparison is exact, so
        // an argument is part of the name, as in "OnObjectReachPanel cup1".
        const Strings calls = Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

TEST_F(LevelScreenTest, BuildsItsCompanionsAsChildrenInOrder)
{
    CLevelScreen* level = Level();
    EXPECT_EQ(level->GetName(), "TestLevel");
    ASSERT_NE(level->GetPlayField(), nullptr);
    ASSERT_NE(level->GetInventory(), nullptr);
    ASSERT_NE(level->GetPanel(), nullptr);
    // Vector equality checks the order as well as the members, so an additional child would fail
    // here too.
    EXPECT_EQ(level->GetChildren(), (std::vector<OrvexFramework::CEntity*>{
                                        level->GetPlayField(), level->GetInventory(), level->GetPanel()}));
    EXPECT_EQ(level->GetInventory()->GetScreenClassName(), "CInventory");
    EXPECT_EQ(level->GetInventory()->GetScriptFileName(), "data/Scripts/screens/inventory.lua");
    EXPECT_EQ(luabind::type(level->GetAssociatedLuaObject()), LUA_TTABLE);
}

// A level script may destroy the level's panel, inventory or play field. Once
// the manager has deleted it the level goes on without it: nothing of the
// program reaches it any more (the mouse, clicks, the focus, a found
// object's flight, the level's end), and the script gets nil where it asked
// for it, and an error naming it where it kept it.
TEST_F(LevelScreenTest, ALevelGoesOnWithoutAPartItsScriptDestroyed)
{
    struct Case
    {
        const char* part;
        const char* kept;  // the script's own reference to the part
        const char* named; // in the error
        const char* asked; // whether the level gives no panel, no inventory
    } cases[] = {
        {"panel", "Screen:GetPanel()", "CPanel", "true,false"},
        {"inventory", "Screen:GetInventory()", "CScriptedGameScreen \"CInventory\"", "false,true"},
        {"play field", "play_field", nullptr, "false,false"}, // named after its script
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.part);
        // Screen is left global because the later script chunks of this round use it. The cup task
        // gives the level something to finish.
        CLevelScreen* level = Level("Screen = play_field:GetLevelScreen() "
                                    "local cups = CTask('cup') cups:AddObject('cup') Screen:AddTask(cups)");
        testing_support::RecordingConsole console; // after the task: its key is told to the game's console
        CPlayField* field = level->GetPlayField();
        CGameObject* cup = field->CreateObject("cup", Anim("opaque"), 0, 0, 1, 0, 1, 1);
        Frame();
        // Part stays in Lua after the entity is deleted; the call on it further down must then
        // raise an error instead of reaching freed memory.
        scripts.RunString(std::string("Part = ") + c.kept + " Part:Destroy()");
        Frame(); // deleted by the manager
        // The three getters return different pointer types, so each is cast to CEntity* to give
        // the conditional one common type.
        EXPECT_EQ(c.part == std::string("panel") ? static_cast<OrvexFramework::CEntity*>(level->GetPanel())
                  : c.part == std::string("inventory")
                      ? static_cast<OrvexFramework::CEntity*>(level->GetInventory())
                      : static_cast<OrvexFramework::CEntity*>(level->GetPlayField()),
                  nullptr);

        // From here the level gets input, a click, and a loss and return of focus, each of which
        // would otherwise involve the part that is gone.
        Mouse(1, 1);
        Frame();
        Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
        level->OnLostFocus();
        Frame();
        level->OnGainFocus();
        // The cup was made by the play field, so its pointer is used just when the field survived.
        if (CPlayField* alive = level->GetPlayField())
            alive->OnObjectFound(cup);
        // Longer than a whole flight, which takes under two seconds, so the arrival and the end of
        // the level also happen without the part.
        Run(2.5f);
        scripts.RunString(
            "Asked = tostring(Screen:GetPanel() == nil) .. ',' .. tostring(Screen:GetInventory() == nil)");
        // Drops earlier console lines, so that Only() sees just the error of the next call.
        console.Clear();
        scripts.RunString("Part:GetX()");
        const std::string named = c.named ? c.named : "CPlayField \"" + folder.Path() + "/level.lua\"";
        EXPECT_EQ(console.Only(), named + " was destroyed: GetX");
        EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["Asked"]),
                  c.asked);
        level->DestroySelf();
        Frame();
        Frame();
    }
    // The globals would otherwise keep references to the last round's entities; the collection
    // releases them now.
    scripts.RunString("Screen = nil Part = nil Asked = nil collectgarbage()");
}

TEST_F(LevelScreenTest, TwelveTasksAreActiveUnlessLocalisationIsDebugged)
{
    const std::string thirteen = R"(
for i = 1, 13 do
    local t = CTask('task' .. i) t:AddObject('obj' .. i)
    play_field:GetLevelScreen():AddTask(t)
end
)";
    for (bool debug : {false, true})
    {
        // The level asks this global script function, so it has to be defined before the level is
        // built and its tasks are added.
        scripts.RunString(std::string("function IsDebugLocalization() return ") + (debug ? "true" : "false") +
                          " end");
        CLevelScreen* level = Level(thirteen);
        // With the switch off the thirteenth task is turned away whole: the count stays at 12, and
        // neither its name nor its object is known. With it on, both are.
        EXPECT_EQ(level->GetNTasks(), debug ? 13 : 12);
        EXPECT_TRUE(level->IsTaskObject("obj12"));
        EXPECT_EQ(level->IsTaskObject("obj13"), debug);
        EXPECT_EQ(level->HasTask("task13"), debug);
        level->Destroy();
        Frame();
    }
}

TEST_F(LevelScreenTest, TaskLookUps)
{
    // Two things are set up on purpose: "shared" belongs to both tasks, and "late" joins its task
    // after that task was added to the level.
    CLevelScreen* level = Level(R"(
local a = CTask('first') a:AddObject('shared') a:AddObject('a1')
local b = CTask('second') b:AddObject('shared')
play_field:GetLevelScreen():AddTask(a)
play_field:GetLevelScreen():AddTask(b)
a:AddObject('late')
)");
    ASSERT_NE(level->GetTask("shared"), nullptr);
    // When two tasks hold the same object name, the one added later answers for it.
    EXPECT_EQ(level->GetTask("shared")->GetTextSingular(), "second");
    EXPECT_EQ(level->GetTask("a1")->GetTextSingular(), "first");
    // The level takes a task's object names when the task is added, so a name given to the task
    // afterwards is unknown to it.
    EXPECT_FALSE(level->IsTaskObject("late"));
    EXPECT_EQ(level->GetTask("late"), nullptr);
    EXPECT_TRUE(level->HasTask("first"));
    // A freshly made task matches, so tasks are compared by their text and not by identity.
    EXPECT_TRUE(level->HasTask(CTask("second")));
    EXPECT_FALSE(level->HasTask("a1"));
    EXPECT_TRUE(level->HasTaskObjects());

    // Found names stay task objects; names in flight do not count as left.
    level->GetTask("a1")->OnObjectFound("a1");
    // This reaches "second", which owns the look-up of "shared". The copy of the name in "first"
    // is untouched, so one object is still left until "first" is told as well.
    level->GetTask("shared")->OnObjectFound("shared");
    EXPECT_TRUE(level->IsTaskObject("a1"));
    EXPECT_TRUE(level->HasTaskObjects()); // "first" still holds "shared"
    level->GetTask("a1")->OnObjectFound("shared");
    EXPECT_FALSE(level->HasTaskObjects());
}

TEST_F(LevelScreenTest, TheCheatKeyEndsTheLevelWhenCheatsAreOn)
{
    struct Case
    {
        const char* ini; // null: absent
        int expected;
    };
    // A value other than zero turns cheats on, even a negative one. Two presses then give two
    // ends, since the level does not stop itself after the first.
    for (const Case& c : {Case{nullptr, 0}, Case{"0", 0}, Case{"1", 2}, Case{"-3", 2}})
    {
        // Removes the value of the previous round, so that the null case really tests an absent
        // setting.
        world.hge.ini.clear();
        if (c.ini)
            world.hge.Ini_SetString("System", "CheatsEnabled", c.ini);
        CLevelScreen* level = Level();
        Frame();
        ClearCalls();
        Frame({HGEK_F10});
        // A frame without the key separates the two presses.
        Frame();
        Frame({HGEK_F10});
        int ends = 0;
        for (const std::string& call : Calls())
            ends += call == "OnAllItemsFound";
        EXPECT_EQ(ends, c.expected) << (c.ini ? c.ini : "absent");
        level->Destroy();
        Frame();
    }
}

TEST_F(LevelScreenTest, ButtonPressesAndDestructionReachTheLevelObject)
{
    CLevelScreen* level = Level();
    level->ButtonPress("menu");
    level->Destroy();
    Frame();
    Frame();
    // The whole list is compared: the second frame after Destroy must not bring another OnDestroy,
    // and building through Level() leaves no OnLoaded behind.
    EXPECT_EQ(Calls(), (Strings{"OnButtonPress menu", "OnDestroy"}));
}

TEST_F(LevelScreenTest, ALevelWithoutItsObjectStillRuns)
{
    // The script runs but defines no function named after the level, so the Lua object is nil.
    // Frames, button presses and destruction then have nothing to call and must pass quietly.
    const std::string path = folder.Write("broken.lua", "x = 1");
    auto* level = new CLevelScreen("Broken", path);
    EXPECT_EQ(luabind::type(level->GetAssociatedLuaObject()), LUA_TNIL);
    Frame({HGEK_LBUTTON});
    level->ButtonPress("menu");
    level->Destroy();
    Frame();
}

// The flight of found objects to the panel, on the level's timer.
class FlightTest : public LevelScreenTest
{
protected:
    // The bar is the panel's object that the task rows hang on, so it has to exist before
    // FillTaskList. The last frame and ClearCalls keep the set-up out of the recorded calls.
    FlightTest()
    {
        level = Level(R"(
local cups = CTask('cups', 'cups_many', false) cups:AddObject('cup1') cups:AddObject('cup2')
play_field:GetLevelScreen():AddTask(cups)
)");
        panel = level->GetPanel();
        bar = panel->CreateObject("panel_bottom_ho", Anim("clear"), 500, 700, 0, 0, 1, 1);
        bar->SetLayer(3.0f);
        panel->SetMode(1);
        panel->FillTaskList();
        field = level->GetPlayField();
        // Its scale differs per axis, 2 by 1, so that the pulse can be seen to even out both axes.
        cup1 = field->CreateObject("cup1", Anim("opaque"), 100, 100, 1, 0, 2, 1);
        cup2 = field->CreateObject("cup2", Anim("opaque"), 200, 100, 1, 0, 1, 1);
        Frame();
        ClearCalls();
    }
    // An object leaves this sum on arrival, not when it is clicked: with two cups and one flying
    // it is 1 + 1 = 2, then 1 + 0 = 1. Looking the task up by "cup1" keeps working because found
    // names stay known.
    unsigned Count() const
    {
        const CTask* task = level->GetTask("cup1");
        return task->GetNumberOfObjects() + task->GetNumberOfObjectsInFlight();
    }

    // Borrowed pointers: the level's entities are deleted by the manager in a frame after their
    // destruction, so a test must not use them after that frame.
    CLevelScreen* level = nullptr;
    CPanel* panel = nullptr;
    CPlayField* field = nullptr;
    Corvane::CGameObjectBase* bar = nullptr;
    CGameObject* cup1 = nullptr;
    CGameObject* cup2 = nullptr;
};

TEST_F(FlightTest, AFoundObjectPulsesFliesAndArrivesAfterItsTime)
{
    // There is one row per task, not per object, so two cups share it.
    ASSERT_EQ(panel->GetTaskRows().size(), 1u);
    field->OnObjectFound(cup1);
    // One above the bar's layer of 3, so the cup is not hidden behind the panel while it flies.
    EXPECT_FLOAT_EQ(cup1->GetLayer(), 4.0f);
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(level->GetTask("cup1")->GetNumberOfObjectsInFlight(), 1u);

    Run(0.3f);
    // The larger of 2 and 1 is taken for both axes, and 2 grown by about half gives 3.
    EXPECT_NEAR(cup1->GetScaleX(), 3.0f, 0.2f); // the larger scale, pulsed
    EXPECT_NEAR(cup1->GetScaleY(), 3.0f, 0.2f);
    Run(0.75f);                               // t = 1.05
    EXPECT_NEAR(cup1->GetX(), 100.0f, 0.01f); // not moved before 1.1 s
    Run(0.7f);                                // t = 1.75
    EXPECT_FALSE(Has("OnObjectReachPanel cup1"));
    EXPECT_EQ(Count(), 2u);
    Run(0.2f); // t = 1.95: the action's first tick is the frame after the click
    EXPECT_TRUE(Has("OnObjectReachPanel cup1"));
    EXPECT_EQ(Count(), 1u);
    // Arrival does not move the cup to the panel: it stays a child of the play field, which is why
    // its screen position is compared with the row's.
    EXPECT_EQ(cup1->GetParent(), field);
    EXPECT_TRUE(level->GetObjectsInFlight().empty());
    const hgeVector row = panel->GetTaskTextPos("cups");
    EXPECT_NEAR(cup1->GetScrX(), row.x, 0.5f);
    EXPECT_NEAR(cup1->GetScrY(), row.y, 0.5f);
    EXPECT_NEAR(cup1->GetScale(), 0.6f, 0.05f);
    // After arriving, the cup fades out at the row within this time.
    Run(0.4f);
    EXPECT_FLOAT_EQ(cup1->GetOpacity(), 0.0f);
    // cup2 has not been found, so the level is not over.
    EXPECT_FALSE(Has("OnAllItemsFound"));
}

TEST_F(FlightTest, TheLastArrivalEndsTheLevel)
{
    field->OnObjectFound(cup1);
    Run(0.5f);
    field->OnObjectFound(cup2);
    // This callback comes at the click on the last object, while both cups are still in the air.
    EXPECT_TRUE(Has("OnLastItemFound cup2"));
    EXPECT_EQ(Count(), 2u);
    // The first cup has now flown for 0.5 + 1.5 = 2.0 s and the second for 1.5 s, so just one has
    // arrived.
    Run(1.5f); // the first has arrived, the second flies
    EXPECT_TRUE(Has("OnObjectReachPanel cup1"));
    EXPECT_FALSE(Has("OnAllItemsFound"));
    EXPECT_EQ(Count(), 1u);
    Run(0.5f);
    EXPECT_EQ(Count(), 0u);
    const Strings calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    // The order matters to scripts: the last arrival is told first, then the end of the level.
    EXPECT_EQ(calls[calls.size() - 2], "OnObjectReachPanel cup2");
    EXPECT_EQ(calls.back(), "OnAllItemsFound");
}

TEST_F(FlightTest, LosingTheFocusFreezesAFlight)
{
    field->OnObjectFound(cup1);
    Run(1.0f);
    level->OnLostFocus();
    EXPECT_TRUE(field->IsPaused());
    EXPECT_TRUE(panel->IsPaused());
    EXPECT_TRUE(cup1->IsPaused());
    // Ten seconds pass in 0.5 s frames, far more than a flight needs, yet the flight's clock stays
    // at 1.0 s.
    Run(10.0f, 0.5f);
    EXPECT_FALSE(Has("OnObjectReachPanel cup1"));
    level->OnGainFocus();
    EXPECT_FALSE(cup1->IsPaused());
    // The flight goes on from 1.0 s: 1.8 s is still too early, and 1.95 s is enough, the same
    // times as in an undisturbed flight.
    Run(0.8f);
    EXPECT_FALSE(Has("OnObjectReachPanel cup1"));
    Run(0.15f);
    EXPECT_TRUE(Has("OnObjectReachPanel cup1"));
}

TEST_F(FlightTest, AFlyingObjectDestroyedOnTheWayNeverArrives)
{
    field->OnObjectFound(cup1);
    Run(0.5f);
    cup1->Destroy();
    // Brings the time to 2.5 s, past the moment of arrival, so a flight that was still kept would
    // have reported by now.
    Run(2.0f);
    EXPECT_TRUE(level->GetObjectsInFlight().empty());
    EXPECT_FALSE(Has("OnObjectReachPanel cup1"));
}

TEST_F(FlightTest, DestroyingTheLevelDestroysTheFlyingObjects)
{
    field->OnObjectFound(cup1);
    level->DestroySelf();
    // Checked before the next frame, while the objects still exist. cup2 was not flying and goes
    // the same way, and the list of flights is empty at once.
    EXPECT_TRUE(cup1->IsDestroyed());
    EXPECT_TRUE(cup2->IsDestroyed());
    EXPECT_TRUE(level->GetObjectsInFlight().empty());
    Frame();
}

} // namespace

namespace
{

class ScriptMadeLevelTest : public level_testing::LevelWorld
{
protected:
    ScriptMadeLevelTest() : LevelWorld("ScriptMadeLevelTest") {}
};

TEST_F(ScriptMadeLevelTest, TheEntityManagerKeepsALevelAScriptMade)
{
    const std::string path = folder.Write("level.lua", level_testing::kRecordingLevel);
    // The script drops both variables and collects twice, as Lua frees an object with a finalizer
    // in the cycle after the finalizer ran. If the collector owned the level, the frames below
    // would run on a deleted one. The name is kept as a string because the object is out of the
    // script's reach.
    scripts.RunString("made = CLevelScreen('TestLevel', '" + path + "') MadeName = made:GetName() " +
                      "field = CPlayField(made) made = nil field = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["MadeName"]),
              "TestLevel");
    Frame();
    Frame();
    scripts.RunString("MadeName = nil");
    // The manager deletes both when it goes, once.
}

} // namespace

namespace
{

// A script may destroy the task rows (they are children of the panel's
// object, which its DestroyChildren reaches): the panel forgets them, the
// flights and the count go on, and the next filling of the list makes them
// again.
TEST_F(FlightTest, TaskRowsAScriptDestroyedAreForgotten)
{
    scripts.SetGlobal("Bar", bar);
    scripts.RunString("Bar:DestroyChildren()");
    Frame(); // the rows are deleted
    // The entry for the task remains although its row entity has been deleted, so the size alone
    // does not tell that a row is alive.
    ASSERT_EQ(panel->GetTaskRows().size(), 1u);
    field->OnObjectFound(cup1);
    field->OnObjectFound(cup2);
    Run(2.5f);
    EXPECT_EQ(Count(), 0u);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().back(), "OnAllItemsFound");
    // The list is hidden before it is filled again, and the filling then puts a live row back into
    // the entry.
    panel->SetTaskListVisible(false);
    panel->FillTaskList();
    ASSERT_EQ(panel->GetTaskRows().size(), 1u);
    EXPECT_FALSE(panel->GetTaskRows().begin()->second->IsDestroyed());
    scripts.RunString("Bar = nil");
}

TEST_F(FlightTest, TheRowCountsDownAsObjectsArriveAndIsMarkedWhenDone)
{
    Corvane::CLocalization::GetInstance().SetString("cups", "Cup");
    Corvane::CLocalization::GetInstance().SetString("cups_many", "Cups");
    // The fixture filled the list before these strings were set, so the row has to be filled again
    // to show them.
    panel->FillTaskList(); // again, with the texts
    Corvane::CTextEntity* row = panel->GetTaskRows().at("cups").Get();
    // The plural text comes with the number in front; with one object left the singular stands
    // alone, "Cup". The number drops on arrival, so a second click leaves it at 2.
    EXPECT_EQ(row->GetText(), "2 Cups");
    field->OnObjectFound(cup1);
    Run(0.5f);
    field->OnObjectFound(cup2);
    EXPECT_EQ(row->GetText(), "2 Cups");
    // The first cup is at 0.5 + 1.45 = 1.95 s and has arrived; the second is at 1.45 s and has
    // not.
    Run(1.45f); // the first has arrived
    EXPECT_EQ(row->GetText(), "Cup");
    EXPECT_TRUE(row->GetChildren().empty());
    Run(0.5f);
    ASSERT_EQ(Calls().back(), "OnAllItemsFound");
    EXPECT_EQ(row->GetChildren().size(), 1u); // the done marker
    // The top byte of the colour is its alpha, so the finished row is drawn at about half opacity
    // (0x80 of 0xFF).
    EXPECT_EQ(row->GetColor() >> 24, 0x80u);
}

} // namespace

namespace
{

class LevelScreenStateTest : public level_testing::LevelWorld
{
protected:
    LevelScreenStateTest() : LevelWorld("LevelScreenStateTest") {}
};

TEST_F(LevelScreenStateTest, LoadLevelMakesTheLevelCurrentThenTellsItsObject)
{
    Corvane::CScreenEx* current = nullptr;
    // The hook runs inside load_level. Finding no calls yet proves that the level becomes current
    // before its object hears OnLoaded, so a script may rely on being the current screen.
    SLevelServices::Get().setCurrentScreen = [&](Corvane::CScreenEx* screen)
    {
        current = screen;
        EXPECT_TRUE(Calls().empty());
    };
    const std::string path = folder.Write("level.lua", level_testing::kRecordingLevel);
    CLevelScreen* level = load_level("TestLevel", path);
    EXPECT_EQ(current, level);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnLoaded"}));
}

TEST_F(LevelScreenStateTest, RemoveTasksActiveStatesDropsTheLevelsOwnValues)
{
    // A value is written as level(task). The same task name under another level is there to show
    // that the level's name is compared too.
    state.AddState("TaskIsActive", "TestLevel(task1)", "Attic");
    state.GetState("TaskIsActive", "Attic").AddValue("Other(task1)");
    state.GetState("TaskIsActive", "Attic").AddValue("TestLevel(task2)");
    CLevelScreen* level = Level("local t = CTask('task1') play_field:GetLevelScreen():AddTask(t) "
                                "local u = CTask('task2') play_field:GetLevelScreen():AddTask(u)");
    level->RemoveTasksActiveStates("Attic");
    // The state itself survives because a value of the other level is left in it.
    ASSERT_TRUE(state.HasState("TaskIsActive", "Attic"));
    EXPECT_EQ(state.GetState("TaskIsActive", "Attic").Values(), (std::vector<std::string>{"Other(task1)"}));
    level->RemoveTasksActiveStates("Nowhere"); // logged, nothing else
}

} // namespace

namespace
{

// A level object whose direct callbacks raise an error naming the callback
// and its place among the calls, so each report can be told apart in the log;
// the play field's callbacks do nothing.
const char* const kFailingLevel = R"(
local direct = { OnLoaded = true, OnDestroy = true, OnButtonPress = true, OnAllItemsFound = true,
                 OnLastItemFound = true, OnObjectReachPanel = true }
function FailingObject()
    return setmetatable({}, { __index = function(t, method)
        if not direct[method] then return function() end end
        return function(self, ...)
            Calls[#Calls + 1] = method
            error('level failed in ' .. method .. ' #' .. #Calls)
        end
    end })
end
function TestLevel(name) return FailingObject() end
local cups = CTask('cups') cups:AddObject('cup1')
play_field:GetLevelScreen():AddTask(cups)
)";

class LevelScriptErrorTest : public LevelScreenTest
{
protected:
    // The log goes into the test's own folder, so the counts below see the lines of this test.
    LevelScriptErrorTest() { Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html"); }
    std::string LogText() const
    {
        std::ifstream in(folder.Path() + "/Log.html");
        // If the log was never written, this gives an empty text, and the counts come out as zero.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        // The search resumes one character further on, so overlapping matches count as well: "aa"
        // is found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // The newest call is `method`, its error is in the log exactly once, and
    // the Lua stack is as it was.
    void ExpectReportedOnce(const std::string& method, int top)
    {
        // The failing object records a call before it raises, so the length of the list is the
        // number in the message: a second call, OnButtonPress, reads "level failed in
        // OnButtonPress #2". The check therefore has to follow its callback before another one
        // runs.
        const Strings calls = Calls();
        // A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_FALSE(calls.empty()) << method;
        EXPECT_EQ(calls.back(), method);
        const std::string message = "level failed in " + method + " #" + std::to_string(calls.size());
        EXPECT_EQ(Occurrences(LogText(), message), 1u) << message;
        EXPECT_EQ(lua_gettop(scripts.GetLuaState()), top) << method;
    }
};

// A task object whose picture could not be loaded is a white box no click
// finds: the level says so when it is built, on the console (shown) and in
// the log, once for each such object, and only for task objects.
TEST_F(LevelScriptErrorTest, ATaskObjectWithoutItsPictureIsReportedAtLoad)
{
    Corvane::CLocalization::GetInstance().SetString("cups", "Cups");
    const std::string dir = folder.Path();
    // "lost" and "gone" cover the two ways of making an animation. "bush" is on the field but in
    // no task, and "nowhere" is in the task but has no object on the field, so neither may be
    // reported.
    CLevelScreen* level = Level("local dir = '" + dir + R"('
play_field:CreateObject('cup', CreateAnimationByTextureName(dir .. '/opaque.png'), 100, 100, 1, 0, 1, 1)
play_field:CreateObject('lost', CreateAnimation(dir .. '/lost.png', 0, 0, 8, 8, 1, 1), 200, 100, 1, 0, 1, 1)
play_field:CreateObject('gone', CreateAnimationByTextureName(dir .. '/gone.png'), 300, 100, 1, 0, 1, 1)
play_field:CreateObject('bush', CreateAnimationByTextureName(dir .. '/bush.png'), 400, 100, 1, 0, 1, 1)
local t = CTask('cups') t:AddObject('cup') t:AddObject('lost') t:AddObject('gone') t:AddObject('nowhere')
play_field:GetLevelScreen():AddTask(t)
)");
    ASSERT_NE(level, nullptr);
    const auto line = [](const std::string& name)
    {
        return "Level \"TestLevel\": the task object \"" + name +
               "\" has no picture, so it cannot be found and the level cannot be finished";
    };
    Corvane::CConsole* console = Corvane::CConsole::Existing();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->IsVisible());
    // The output is read from back to front, and in that order "gone" precedes "lost". The
    // complete list is compared, so any other console line would fail the test.
    const Strings shown(console->GetOutput().rbegin(), console->GetOutput().rend());
    EXPECT_EQ(shown, (Strings{"ERROR: " + line("gone"), "ERROR: " + line("lost")}));
    const std::string log = LogText();
    EXPECT_EQ(Occurrences(log, line("gone")), 1u);
    EXPECT_EQ(Occurrences(log, line("lost")), 1u);
    for (const char* fine : {"\"cup\"", "\"bush\"", "\"nowhere\""})
        EXPECT_EQ(Occurrences(log, std::string("the task object ") + fine), 0u) << fine;
}

TEST_F(LevelScriptErrorTest, EveryDirectCallbackMayFailAndTheLevelGoesOn)
{
    world.hge.Ini_SetString("System", "CheatsEnabled", "1");
    // Taken before the level exists, so that a value left on the Lua stack by any of the failing
    // calls shows up in a later comparison.
    const int top = lua_gettop(scripts.GetLuaState());
    // The failing script is appended, so its TestLevel is the last definition in the chunk and the
    // one in force.
    const std::string path =
        folder.Write("level.lua", std::string(level_testing::kRecordingLevel) + kFailingLevel);

    CLevelScreen* level = load_level("TestLevel", path);
    ExpectReportedOnce("OnLoaded", top);

    level->ButtonPress("menu");
    ExpectReportedOnce("OnButtonPress", top);

    Frame();
    // The cheat key reports the end without finding anything, and the level lives on, so the test
    // can continue with a real find.
    Frame({HGEK_F10});
    ExpectReportedOnce("OnAllItemsFound", top);

    CPanel* panel = level->GetPanel();
    Corvane::CGameObjectBase* bar =
        panel->CreateObject("panel_bottom_ho", Anim("clear"), 500, 700, 0, 0, 1, 1);
    bar->SetLayer(3.0f);
    panel->SetMode(1);
    panel->FillTaskList();
    CPlayField* field = level->GetPlayField();
    CGameObject* cup = field->CreateObject("cup1", Anim("opaque"), 100, 100, 1, 0, 1, 1);
    Frame();
    // This is the task's single object, so finding it is also finding the last one.
    field->OnObjectFound(cup);
    ExpectReportedOnce("OnLastItemFound", top);

    Run(2.5f); // the flight ends: its arrival, then the end of the level
    const Strings calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "OnObjectReachPanel");
    // The arrival is no longer the newest call, so it is checked by hand: of six calls it is the
    // fifth, and its message ends in #5.
    EXPECT_EQ(
        Occurrences(LogText(), "level failed in OnObjectReachPanel #" + std::to_string(calls.size() - 1)),
        1u);
    // The second end of the level is call #6, so its message cannot be confused with that of the
    // cheat key, #3.
    ExpectReportedOnce("OnAllItemsFound", top);

    level->Destroy();
    Frame();
    Frame();
    ExpectReportedOnce("OnDestroy", top);
    // The full sequence shows that no callback was skipped or repeated because an earlier one had
    // failed.
    EXPECT_EQ(Calls(), (Strings{"OnLoaded", "OnButtonPress", "OnAllItemsFound", "OnLastItemFound",
                                "OnObjectReachPanel", "OnAllItemsFound", "OnDestroy"}));
}

} // namespace
