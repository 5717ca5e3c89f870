/*
 * Tests the level's panel through three outlets: the calls it makes to script functions, the
 * values it stores in the game state, and the objects it changes. MakePanel builds a level whose
 * script includes recording functions, then makes the panel known to them as the_panel. A test
 * then drives the panel by direct calls or by frames and compares the lines gathered in Calls.
 * Tests that build several panels destroy the level and run a frame after each, since the panel
 * belongs to its level.
 */
#include "src/Screens/Level/Panel.h"

#include "Corvane/GUI/TextEntity.h"
#include "Corvane/Resources/Localization.h"
#include "tests/src/Screens/Level/LevelWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace
{

using Strings = std::vector<std::string>;

// Panel script functions that write what they are told into `Calls`.
const char* kPanelScript = R"(
function PanelSetModeFromCpp(m) Calls[#Calls + 1] = 'mode ' .. m .. ' was ' .. the_panel:GetMode() end
function PanelHintFase(mini, progress) Calls[#Calls + 1] = string.format('fase %s %.3f', tostring(mini), progress) end
function PanelOnObjectMouseEnter(o) Calls[#Calls + 1] = 'enter ' .. o:GetName() end
function PanelOnObjectMouseLeave(o) Calls[#Calls + 1] = 'leave ' .. o:GetName() end
function PanelOnObjectMouseDown(o) Calls[#Calls + 1] = 'down ' .. o:GetName() end
function PanelOnObjectMouseUp(o) Calls[#Calls + 1] = 'up ' .. o:GetName() end
function PanelOnButtonPress(name) Calls[#Calls + 1] = 'button ' .. name end
function GetCurrentLevelName() return 'Attic' end
)";

class PanelTest : public level_testing::LevelWorld
{
protected:
    PanelTest() : LevelWorld("PanelTest") {}
    // The script manager is one instance shared by all tests, so globals set here would outlive
    // the fixture. the_panel in particular would go on naming a panel of a finished test.
    ~PanelTest() override
    {
        scripts.RunString(
            "the_panel = nil PanelSetModeFromCpp = nil PanelHintFase = nil "
            "PanelOnObjectMouseEnter = nil PanelOnObjectMouseLeave = nil PanelOnObjectMouseDown = nil "
            "PanelOnObjectMouseUp = nil PanelOnButtonPress = nil GetCurrentLevelName = nil");
    }
    // A level whose script adds `tasks` tasks of one object each.
    CPanel* MakePanel(int tasks = 0)
    {
        // The task lines run as part of the level's own script, where play_field is already set,
        // so the tasks are there once Level returns.
        std::string script = "for i = 1, " + std::to_string(tasks) +
                             " do local t = CTask('task' .. i) t:AddObject('obj' .. i) "
                             "play_field:GetLevelScreen():AddTask(t) end\n";
        level = Level(script + kPanelScript);
        CPanel* panel = level->GetPanel();
        // PanelSetModeFromCpp asks the_panel for its mode, so this global has to be set before a
        // test calls SetMode. ClearCalls then drops whatever was recorded while the level was
        // built.
        scripts.SetGlobal("the_panel", panel);
        ClearCalls();
        return panel;
    }
    // A missing state reads as "(none)", so a test can tell "never stored" from a stored "0".
    std::string State(const std::string& name)
    {
        return state.HasState(name) ? state.GetState(name).Get(0) : std::string("(none)");
    }
    CLevelScreen* level = nullptr;
};

// The script function writes both the mode it is given and the one the panel still reports. "mode
// 2 was -1" therefore shows that the call comes before the change. The repeated SetMode(2) must
// add no line.
TEST_F(PanelTest, ANewModeIsToldToTheScriptBeforeItIsTaken)
{
    CPanel* panel = MakePanel();
    EXPECT_EQ(panel->GetMode(), -1);
    panel->SetMode(2);
    panel->SetMode(2);
    panel->SetMode(0);
    EXPECT_EQ(Calls(), (Strings{"mode 2 was -1", "mode 0 was 2"}));
    EXPECT_EQ(panel->GetMode(), 0);
}

TEST_F(PanelTest, TheDelayTimerIsClampedReportedAndStored)
{
    struct Case
    {
        const char* what;
        bool expert, miniGame;
        int mode;
        float t;
        float stored;
        std::string fase, stateName;
    };
    // The script is told 1 - t / limit with t as passed in, before clamping: 300 against a limit
    // of 120 gives -1.5, although 120 is what the timer keeps. The limits here are 120 for a hint,
    // 240 for an expert hint or a mini-game, and 480 for an expert mini-game.
    const std::vector<Case> cases = {
        {"beyond the hint limit", false, false, 0, 300, 120, "fase false -1.500", "HintTimer"},
        {"half the hint limit", false, false, 1, 60, 60, "fase false 0.500", "HintTimer"},
        {"run out", false, false, 0, 0, 0, "fase false 1.000", "HintTimer"},
        {"expert hint limit", true, false, 0, 300, 240, "fase false -0.250", "HintTimer"},
        {"no mode: not stored", false, false, -1, 30, 30, "fase false 0.750", ""},
        {"mini-game skip limit", false, true, 2, 480, 240, "fase true -1.000", "SkipTimer_Attic"},
        {"expert mini-game start", true, true, 2, 480, 480, "fase true 0.000", "SkipTimer_Attic"},
    };
    for (const Case& c : cases)
    {
        // The game state belongs to the fixture and outlives each level, so a timer or play mode
        // left by one case would reach the next.
        state.Clear("");
        if (c.expert)
            state.AddState("play_mode", "expert_mode");
        CPanel* panel = MakePanel();
        panel->CreateObject("filling", Anim("opaque"), 0, 0, 0, 0, 1, 1);
        panel->SetMode(c.mode);
        panel->SetInMiniGame(c.miniGame);
        // SetMode has just recorded a line of its own in most cases; only the timer's report may
        // remain for the comparison.
        ClearCalls();
        panel->SetDelayTimer(c.t);
        EXPECT_FLOAT_EQ(panel->GetDelayTimer(), c.stored) << c.what;
        EXPECT_EQ(Calls(), (Strings{c.fase})) << c.what;
        // Both names are looked up in each case, so a timer stored under the wrong one, or stored
        // while no mode is set, is noticed.
        for (const char* name : {"HintTimer", "SkipTimer_Attic"})
        {
            std::ostringstream expected;
            expected << c.stored;
            EXPECT_EQ(State(name), name == c.stateName ? expected.str() : std::string("(none)"))
                << c.what << " " << name;
        }
        level->Destroy();
        Frame();
    }
}

TEST_F(PanelTest, TheGaugeShowsTheBottomPartOfItsPicture)
{
    CPanel* panel = MakePanel();
    Corvane::CGameObjectBase* gauge = panel->CreateObject("filling", Anim("opaque"), 0, 0, 0, 0, 1, 1);
    gauge->SetVisible(false);
    panel->SetInMiniGame(true);
    // A quarter of the 8 rows is 2, so the shown part starts at row 8 - 2 = 6. The hot spot is the
    // middle of the whole picture, (4, 4), measured from the top of that part: 4 - 6 = -2. This
    // keeps the visible rows where they lie in the full picture.
    panel->SetDelayTimer(180); // three quarters of 240 left: a quarter used
    EXPECT_TRUE(gauge->IsVisible());
    float x = 0, y = 0, w = 0, h = 0;
    gauge->GetAnimation()->GetTextureRect(&x, &y, &w, &h);
    EXPECT_FLOAT_EQ(y, 6.0f);
    EXPECT_FLOAT_EQ(h, 2.0f);
    float hx = 0, hy = 0;
    gauge->GetAnimation()->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 4.0f);
    EXPECT_FLOAT_EQ(hy, -2.0f);
}

TEST_F(PanelTest, TheCountdownRunsInModesZeroOneAndThreeAndEndsWithOneCallAtZero)
{
    for (int mode : {-1, 0, 1, 2, 3})
    {
        CPanel* panel = MakePanel();
        panel->SetMode(mode);
        panel->SetDelayTimer(0.05f);
        ClearCalls();
        // One counted frame of 0.1 already takes the timer from 0.05 past zero. The further frames
        // check that it stays at 0 and that the script is not told again.
        Frame({}, {}, 0.1f);
        Frame({}, {}, 0.1f);
        Frame({}, {}, 0.1f);
        const bool counts = mode == 0 || mode == 1 || mode == 3;
        EXPECT_FLOAT_EQ(panel->GetDelayTimer(), counts ? 0.0f : 0.05f) << mode;
        EXPECT_EQ(Calls(), counts ? Strings{"fase false 1.000"} : Strings{}) << mode;
        if (counts)
        {
            EXPECT_EQ(State("HintTimer"), "0") << mode;
        }
        level->Destroy();
        Frame();
        state.Clear("");
    }
}

TEST_F(PanelTest, CardsLiveInTheGameState)
{
    CPanel* panel = MakePanel();
    EXPECT_EQ(State("Cards"), "0"); // made by the constructor
    EXPECT_EQ(panel->GetCards(), 0u);
    panel->SetCards(7);
    EXPECT_EQ(State("Cards"), "7");
    EXPECT_EQ(panel->GetCards(), 7u);
    state.RemoveState("Cards");
    panel->SetCards(3); // made again with the count, not with 0
    EXPECT_EQ(panel->GetCards(), 3u);
}

TEST_F(PanelTest, ThePanelHandsScriptsItsLevelAsTheLevelItIs)
{
    CPanel* panel = MakePanel(2);
    // The C++ check compares pointers only. The script below goes further: GetNTasks and HasTask
    // can be called only if the panel hands Lua the level's own class.
    EXPECT_EQ(panel->GetLevelScreen(), level);
    // The level's own methods, reached through the panel.
    scripts.RunString(
        "local l = the_panel:GetLevelScreen() "
        "PanelLevel = l:GetName() .. ' ' .. l:GetNTasks() .. ' ' .. tostring(l:HasTask('task2'))");
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(scripts.GetLuaState())["PanelLevel"]),
              level->GetName() + " 2 true");
    scripts.RunString("PanelLevel = nil");
}

TEST_F(PanelTest, MouseEventsOverPanelObjectsReachThePanelScript)
{
    CPanel* panel = MakePanel();
    panel->CreateObject("hint", Anim("opaque"), 0, 0, 0, 0, 1, 1);
    Corvane::CGameObjectBase* skip = panel->CreateObject("skip", Anim("opaque"), 20, 0, 0, 0, 1, 1);
    // The paused object tests how the panel moves between objects: coming straight from "hint"
    // gives no enter for "skip", yet leaving it later still gives a leave.
    skip->Stop();
    Frame();
    Mouse(1, 1);
    Frame({HGEK_LBUTTON}, {HGEK_LBUTTON});
    Mouse(21, 1); // onto a paused object: only the leave
    Frame();
    Mouse(50, 1);
    Frame();
    Mouse(21, 2); // from empty space: the enter, paused or not
    Frame();
    // The mouse is still over "skip" here. Losing focus has to send the leave and forget the
    // object, which the last check of the test confirms.
    panel->OnLostFocus();
    panel->ButtonPress("hint_button");
    // The field under the panel takes the press as one on empty space.
    EXPECT_EQ(Calls(), (Strings{"OnToolApply ", "enter hint", "down hint", "up hint", "leave hint",
                                "leave skip", "enter skip", "leave skip", "button hint_button"}));
    EXPECT_EQ(panel->GetObjectUnderMouse(), nullptr);
}

TEST_F(PanelTest, TaskRowsAreLaidOutInUpToFourColumns)
{
    struct Case
    {
        int tasks;
        bool debugLocalization;
        std::vector<float> ys; // row y of the first column, top down
        float x0;
    };
    // With four columns at most, 5 tasks need 2 rows, 12 need 3 and 20 need 5. Rows stand 19
    // apart, as in 10, 29, 48.
    for (const Case& c : {Case{5, false, {10, 29}, -270}, Case{12, false, {10, 29, 48}, -270},
                          Case{20, true, {-38, -19, 0, 19, 38}, -280}})
    {
        scripts.RunString(std::string("function IsDebugLocalization() return ") +
                          (c.debugLocalization ? "true" : "false") + " end");
        CPanel* panel = MakePanel(c.tasks);
        Corvane::CGameObjectBase* bar =
            panel->CreateObject("panel_bottom_ho", Anim("clear"), 0, 0, 0, 0, 1, 1);
        panel->SetMode(1);
        panel->FillTaskList();
        ASSERT_EQ(panel->GetTaskRows().size(), size_t(c.tasks)) << c.tasks;
        // The map sorts by x, so its first entry is the leftmost column. The y values are sorted
        // below because the order of GetTaskRows is not part of what is tested.
        std::map<float, std::vector<float>> columns; // x -> the rows' y
        for (const auto& entry : panel->GetTaskRows())
        {
            EXPECT_EQ(entry.second->GetParent(), bar);
            columns[entry.second->GetX()].push_back(entry.second->GetY());
        }
        ASSERT_FALSE(columns.empty());
        EXPECT_FLOAT_EQ(columns.begin()->first, c.x0) << c.tasks;
        std::vector<float> first = columns.begin()->second;
        std::sort(first.begin(), first.end());
        EXPECT_EQ(first, c.ys) << c.tasks;
        EXPECT_LE(columns.size(), 4u);
        level->Destroy();
        Frame();
    }
}

TEST_F(PanelTest, ARowCountsRemainingAndFlyingObjectsAndIsStruckThroughWhenDone)
{
    Corvane::CLocalization::GetInstance().SetString("cup", "Cup");
    Corvane::CLocalization::GetInstance().SetString("cups", "Cups");
    CPanel* panel = MakePanel();
    auto* row = new Corvane::CTextEntity("cup");
    world.manager->AddEntity(row);
    CTask task("cup", "cups", true);
    task.AddObject("a");
    task.AddObject("b");
    task.AddObject("c");
    // Found but not yet arrived, "a" still counts: two remaining and one in flight make "3 Cups".
    task.OnObjectFound("a");
    panel->UpdateTaskRow(task, row);
    EXPECT_EQ(row->GetText(), "3 Cups");
    EXPECT_EQ(row->GetColor(), CPanel::FLAGGED_ROW_COLOR);
    task.OnObjectArrived("a");
    task.OnObjectFound("b");
    task.OnObjectFound("c");
    // Only "c" is still in flight now. A count of one shows the singular without a number, and the
    // row is not struck through yet.
    task.OnObjectArrived("b");
    panel->UpdateTaskRow(task, row);
    EXPECT_EQ(row->GetText(), "Cup");
    EXPECT_TRUE(row->GetChildren().empty());
    task.OnObjectArrived("c");
    panel->UpdateTaskRow(task, row);
    panel->UpdateTaskRow(task, row);
    EXPECT_EQ(row->GetColor(), 0x80B49970u);
    EXPECT_EQ(row->GetChildren().size(), 1u); // one marker, however often it is refreshed
    row->Destroy();
}

} // namespace
