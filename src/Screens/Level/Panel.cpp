/*
 * Drives the bottom panel of a level: its mode, the hint and skip timer, mouse events and the task
 * list. Much of the behaviour lives in the panel's Lua script, which is run in the constructor and
 * then called by function name. Each frame counts the timer down, finds the object under the mouse
 * and reports changes to the script. The timer and the card count are written to the current
 * player's game state. The task list is laid out once by FillTaskList and afterwards refreshed row
 * by row through handles kept by task key.
 */
#include "src/Screens/Level/Panel.h"

#include "Corvane/Core/EngineGlobals.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/GUI/TextEntity.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/SpriteEntity.h"
#include "Corvane/Resources/Localization.h"
#include "Corvane/Runtime/Engine.h"
#include "Corvane/Saving/GameState.h"
#include "Corvane/Screens/GameObjectBase.h"
#include "src/Screens/Level/LevelServices.h"
#include "src/Screens/Level/ObjectHitTest.h"
#include "src/Screens/Level/Task.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

namespace
{

constexpr const char* kDefaultTag = "Default";
constexpr const char* kPanelObject = "panel_bottom_ho";

// Null when there is no engine; callers test for it.
HGE* Hge()
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GetHge() : nullptr;
}

void Queue(OrvexFramework::CEntity* entity)
{
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
}

std::string FloatText(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

bool IsExpertMode()
{
    Corvane::CGameState* state = SLevelServices::Get().CurrentGameState();
    // With no player or no such state the game counts as not expert, which gives the shorter
    // timers of the two limit functions.
    return state && state->HasState("play_mode", kDefaultTag) &&
           state->GetState("play_mode", kDefaultTag).HasValue("expert_mode");
}

// The row's look without the done marker: colour, text, scale and tracking.
// Returns the count shown.
unsigned int UpdateRowLook(const CTask& task, Corvane::CTextEntity* row, float textScale)
{
    row->SetColor(CPanel::ROW_COLOR);
    // Objects in flight still count, so the number drops on arrival and not on the click. With 3
    // objects and one just clicked, 2 + 1 still shows 3.
    const unsigned int n = task.GetNumberOfObjects() + task.GetNumberOfObjectsInFlight();
    if (task.GetFlag() && n > 0)
        row->SetColor(CPanel::FLAGGED_ROW_COLOR);
    Corvane::CLocalization& texts = Corvane::CLocalization::GetInstance();
    // One object, or none, reads as the singular text without a number; from two on the count
    // leads the plural text.
    if (n <= 1)
        row->SetText(texts.GetString(task.GetTextSingular()));
    else
    {
        char buffer[260];
        // The buffer bounds the line: a longer text is cut at 259 bytes.
        std::snprintf(buffer, sizeof buffer, "%i %s", int(n), texts.GetString(task.GetTextPlural()).c_str());
        row->SetText(buffer);
    }
    row->SetScale(textScale);
    row->SetTracking(0.0f);
    if (row->GetText().empty())
        Corvane::CHtmlLog::GetInstance().Warning("Task text is empty for " + task.GetTextSingular());
    return n;
}

} // namespace

CPanel::CPanel(Corvane::CGameScreen* levelScreen, const std::list<CTask>* tasks)
    : Corvane::CGameScreen(""), levelScreen(levelScreen), tasks(tasks)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // The script file has to run first, since it defines the functions called from here on.
    scripts.RunFile(SCRIPT_FILE);
    scripts.CallFunction("PanelOnSceneLoad", this);
    // Writing the count back keeps a stored number and creates the state when the player has none
    // yet.
    SetCards(GetCards());
}

CPanel::~CPanel() = default;

float CPanel::HintLimit() const
{
    return IsExpertMode() ? 240.0f : float(START_HINT_TIMER);
}

float CPanel::SkipLimit() const
{
    return IsExpertMode() ? 480.0f : float(START_MINIGAME_TIMER);
}

void CPanel::SetMode(EPanelMode newMode)
{
    if (newMode == mode)
        return;
    // The script is called before the member changes, so GetMode still gives the old mode during
    // the call. Setting the current mode again does not reach the script.
    Corvane::CScriptManager::GetInstance().CallFunction("PanelSetModeFromCpp", int(newMode));
    mode = newMode;
}

void CPanel::SetDelayTimer(float t)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // The timer holds the time still to wait. The limit depends on whether a mini-game runs, so
    // the same t can mean a different share of the wait.
    const float limit = inMiniGame ? SkipLimit() : HintLimit();
    delayTimer = t > limit ? limit : t;
    auto* button = scripts.CallFunction<OrvexFramework::CEntity*>("PanelGetHintSkipButton");
    if (t > 0.0f)
    {
        if (inMiniGame)
        {
            Corvane::CGameObjectBase* gauge = GetObject("filling");
            Corvane::CAnimation* animation = gauge ? gauge->GetAnimation() : nullptr;
            HGE* hge = Hge();
            if (animation && hge)
            {
                gauge->SetVisible(true);
                const float w = float(hge->Texture_GetWidth(animation->GetTexture(), true));
                const float h = float(hge->Texture_GetHeight(animation->GetTexture(), true));
                // The part of the picture shown grows with the time used; a
                // time beyond the limit shows nothing rather than a negative height.
                const float v = std::clamp(h - h * t / limit, 0.0f, h);
                float rx = 0, ry = 0, rw = 0, rh = 0;
                animation->GetTextureRect(&rx, &ry, &rw, &rh);
                // Only the lower part of the picture is shown. With h = 100, t = 120 and a limit
                // of 480, v is 75, so the part starts at 25 and is 75 high.
                static_cast<hgeSprite*>(animation)->SetTextureRect(rx, h - v, rw, v, true);
                // The hot spot moves along with the height: for v = 75 it lies at 75 - 50 = 25,
                // which leaves the lower edge 50 below the object's position. That distance is h /
                // 2 for every v, so the gauge fills upwards from a fixed base.
                animation->SetHotSpot(w * 0.5f, v - h * 0.5f);
            }
            else
                Corvane::CHtmlLog::GetInstance().Warning("SetDelayTimer: the panel has no gauge \"filling\"");
            // The button stays hidden and stopped while there is time left in a mini-game; the
            // branch for t at zero brings it back.
            if (button)
            {
                button->Hide();
                button->Stop();
            }
        }
        // The script gets the share of the wait that has passed: 60 left of 240 gives 0.75, and a
        // finished wait gives 1.
        scripts.CallFunction("PanelHintFase", inMiniGame, 1.0f - t / limit);
    }
    else
    {
        scripts.CallFunction("PanelHintFase", inMiniGame, 1.0f);
        if (inMiniGame && button)
        {
            button->Show();
            button->Go();
        }
    }
    Corvane::CGameState* state = SLevelServices::Get().CurrentGameState();
    if (!state)
        return;
    // The skip time is stored per level, under a key with the level's name, while the hint time
    // has one key for all levels. In mode -1 the hint time is not stored.
    if (inMiniGame)
        state->SetState("SkipTimer_" + scripts.CallFunction<std::string>("GetCurrentLevelName"),
                        FloatText(delayTimer), kDefaultTag);
    else if (mode != -1)
        state->SetState("HintTimer", FloatText(delayTimer), kDefaultTag);
}

void CPanel::Update(float dt)
{
    Corvane::CGameScreen::Update(dt);
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // An object taken off the screen since the last frame (and perhaps
    // deleted with it) is no longer under the mouse.
    if (objectUnderMouse &&
        std::find(GetObjects().begin(), GetObjects().end(), objectUnderMouse) == GetObjects().end())
        objectUnderMouse = nullptr;
    scripts.CallFunction("PanelOnUpdate", dt);
    // Only modes 0, 1 and 3 count down. A step longer than the rest ends at exactly 0: 0.3 left
    // and dt = 0.5 gives 0. That call reports the finished wait, and since the timer is then no
    // longer above zero, it is not repeated every frame.
    if ((mode == 0 || mode == 1 || mode == 3) && delayTimer > 0.0f)
        SetDelayTimer(dt < delayTimer ? delayTimer - dt : 0.0f);

    HGE* hge = Hge();
    if (!hge)
        return;
    float x = 0.0f;
    float y = 0.0f;
    hge->Input_GetMousePos(&x, &y);
    // The search runs only when the mouse has moved, so an object that slides under a resting
    // mouse is not noticed until the next move.
    if (x != lastMouseX || y != lastMouseY)
    {
        Corvane::CGameObjectBase* previous = objectUnderMouse;
        objectUnderMouse = FindTopObjectAt(x, y, GetObjects(), ignoredNames);
        // The old object gets its leave call before the new one gets its enter call, so the script
        // handles one object at a time.
        if (previous && previous != objectUnderMouse)
        {
            scripts.CallFunction("PanelOnObjectMouseLeave", previous);
            if (objectUnderMouse && !objectUnderMouse->IsPaused())
                scripts.CallFunction("PanelOnObjectMouseEnter", objectUnderMouse);
        }
        else if (!previous && objectUnderMouse)
            scripts.CallFunction("PanelOnObjectMouseEnter", objectUnderMouse);
        lastMouseX = x;
        lastMouseY = y;
    }
    // Press and release go to the object from the last search, even when the mouse has not moved
    // since.
    if (objectUnderMouse && hge->Input_KeyDown(HGEK_LBUTTON))
        scripts.CallFunction("PanelOnObjectMouseDown", objectUnderMouse);
    if (objectUnderMouse && hge->Input_KeyUp(HGEK_LBUTTON))
        scripts.CallFunction("PanelOnObjectMouseUp", objectUnderMouse);
}

void CPanel::OnLostFocus()
{
    // The script gets the leave call it would otherwise miss while the panel is not updated. After
    // the focus returns, the next enter call waits for a mouse move.
    if (objectUnderMouse)
    {
        Corvane::CScriptManager::GetInstance().CallFunction("PanelOnObjectMouseLeave", objectUnderMouse);
        objectUnderMouse = nullptr;
    }
}

void CPanel::ButtonPress(const std::string& buttonName)
{
    Corvane::CScriptManager::GetInstance().CallFunction("PanelOnButtonPress", buttonName);
}

void CPanel::SetCards(unsigned int n)
{
    Corvane::CGameState* state = SLevelServices::Get().CurrentGameState();
    if (!state)
        return;
    // A missing state is made with the count given (the constructor's
    // first call gives 0), so no count is ever dropped.
    if (state->HasState("Cards", kDefaultTag))
        state->SetState("Cards", std::to_string(n), kDefaultTag);
    else
        state->AddState("Cards", std::to_string(n), kDefaultTag);
}

unsigned int CPanel::GetCards() const
{
    Corvane::CGameState* state = SLevelServices::Get().CurrentGameState();
    if (!state || !state->HasState("Cards", kDefaultTag))
        return 0;
    const std::string text = state->GetState("Cards", kDefaultTag).Get(0);
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // Text that does not start with a number reads as 0; trailing text is ignored, so "12x" gives
    // 12.
    return end == text.c_str() ? 0u : static_cast<unsigned int>(value);
}

// --- the task list ---

void CPanel::UpdateTaskRow(const CTask& task, Corvane::CTextEntity* row)
{
    if (!row)
        return;
    // A count of zero means that nothing is left to find and nothing is in flight; only then is
    // the row marked as done.
    if (UpdateRowLook(task, row, textScale) == 0)
        AddDoneMarker(row);
}

Corvane::CTextEntity* CPanel::FindTaskRow(const std::string& taskKey) const
{
    auto found = taskRows.find(taskKey);
    // A key that was never listed and a row that has since been deleted are treated alike: a
    // warning and null.
    if (found == taskRows.end() || !found->second)
    {
        Corvane::CHtmlLog::GetInstance().Warning("The task list has no row for " + taskKey);
        return nullptr;
    }
    return found->second.Get();
}

void CPanel::UpdateTaskRow(const CTask& task)
{
    if (Corvane::CTextEntity* row = FindTaskRow(task.GetTextSingular()))
        UpdateTaskRow(task, row);
}

void CPanel::UpdateTaskRows()
{
    if (!levelScreen || !tasks) // the list goes with the level
        return;
    for (const CTask& task : *tasks)
    {
        // Missing rows are skipped without a warning here, because FillTaskList calls this while
        // later rows are not yet made.
        auto found = taskRows.find(task.GetTextSingular());
        if (found != taskRows.end() && found->second)
            UpdateTaskRow(task, found->second.Get());
    }
}

void CPanel::AddDoneMarker(Corvane::CTextEntity* row)
{
    // One line is enough: a row that has its marker keeps it.
    for (OrvexFramework::CEntity* child : row->GetChildren())
        if (dynamic_cast<OrvexFramework::CSpriteEntity*>(child) && !child->IsDestroyed())
        {
            // The colour stays and only the alpha byte becomes 0x80: 0xFFAABBCC turns into
            // 0x80AABBCC. This is repeated for a marked row because UpdateRowLook has just set the
            // full colour again.
            row->SetColor((row->GetColor() & 0x00FFFFFFu) | 0x80000000u);
            return;
        }
    auto* marker = new OrvexFramework::CSpriteEntity();
    marker->SetSprite(std::string());
    marker->AttachTo(row);
    marker->SetX(2.0f);
    marker->SetY(0.0f);
    marker->SetZ(2.0f);
    // The marker takes the row's width at this moment and is not resized later, so the row must
    // have its final text before it is marked.
    marker->SetScaleX(row->GetWidth());
    marker->SetDrawColor(DONE_MARKER_COLOR);
    marker->SetRestColor(DONE_MARKER_COLOR);
    row->SetColor((row->GetColor() & 0x00FFFFFFu) | 0x80000000u);
    Queue(marker);
}

void CPanel::FillTaskList()
{
    // Other modes leave the list untouched, including rows made earlier.
    if (mode != 1)
        return;
    // Old rows are destroyed before the map is cleared, as the map is the way to reach them. A
    // handle whose row is already gone gives null.
    for (auto& entry : taskRows)
        if (Corvane::CTextEntity* row = entry.second.Get())
            row->Destroy();
    taskRows.clear();
    if (!levelScreen || !tasks) // the list goes with the level
        return;
    const size_t n = tasks->size();
    if (n == 0)
        return;
    Corvane::CGameObjectBase* anchor = GetObject(kPanelObject);
    if (!anchor)
    {
        Corvane::CHtmlLog::GetInstance().Warning("FillTaskList: the panel has no object \"panel_bottom_ho\"");
        return;
    }
    const bool debugLocalization =
        Corvane::CScriptManager::GetInstance().CallFunction<bool>("IsDebugLocalization");
    float x0 = debugLocalization ? -280.0f : -270.0f;
    float y0 = debugLocalization ? 0.0f : 10.0f;
    // The tasks are spread over at most four columns: 12 tasks give 3 rows, 5 give 2.
    const int rows = int(std::ceil(double(n) * 0.25));
    if (debugLocalization)
        y0 -= float(rows - 3) * 19.0f;

    // Measure every row as it will read.
    std::multimap<float, const CTask*> byWidth;
    for (const CTask& task : *tasks)
    {
        // The probe lives only for this measurement and is never queued. It goes through the same
        // UpdateRowLook as the real row, so count and plural text are part of the width.
        Corvane::CTextEntity probe(task.GetTextSingular());
        probe.SetFont(ROW_FONT, false);
        UpdateRowLook(task, &probe, textScale);
        byWidth.emplace(probe.GetWidth() * textScale, &task);
    }
    // Columns: the widest first, up to `rows` a column.
    std::vector<const CTask*> order;
    std::vector<float> widths;
    while (!byWidth.empty())
    {
        float columnWidth = 0.0f;
        for (int i = 0; i < rows && !byWidth.empty(); ++i)
        {
            // The map is sorted by width, so its last entry is the widest left. Widths 90, 80, 70,
            // 60 and 50 with 2 rows make the columns 90/80, 70/60 and 50, with column widths 90,
            // 70 and 50.
            auto widest = std::prev(byWidth.end());
            columnWidth = std::max(columnWidth, widest->first);
            order.push_back(widest->second);
            byWidth.erase(widest);
        }
        widths.push_back(columnWidth);
    }
    // Unused columns get width 0, since the spacing below reads all four entries.
    while (widths.size() < 4)
        widths.push_back(0.0f);

    float x = x0;
    float y = y0;
    int rowIndex = 0;
    size_t column = 0;
    const bool debugTasks = SLevelServices::Get().IsDebugTasksMode();
    for (const CTask* task : order)
    {
        auto* row = new Corvane::CTextEntity(task->GetTextSingular());
        if (taskListVisible)
            row->Show();
        else
            row->Hide();
        row->SetZ(1.0f);
        row->SetFont(ROW_FONT, false);
        row->SetTextAlignment(0);
        row->AttachTo(anchor);
        Queue(row);
        // The row must be in the map before UpdateTaskRows runs, as that pass gives it its text,
        // colour and scale.
        taskRows.emplace(task->GetTextSingular(), Corvane::CHandle<Corvane::CTextEntity>(row));
        UpdateTaskRows();
        // The row is placed on a whole number, while x keeps its fraction so that rounding does
        // not add up over the columns.
        row->SetXY(std::trunc(x), y);
        y += 19.0f;
        if (++rowIndex == rows)
        {
            ++column;
            if (column < 4)
            {
                const float wp = widths[column - 1];
                const float wn = widths[column];
                if (debugTasks)
                    x += wp + (580.0f - (widths[0] + widths[1] + widths[2] + widths[3])) * 0.25f;
                else
                    x += wp + (290.0f - wp - wn) * 0.5f;
            }
            y = y0;
            rowIndex = 0;
        }
        if (task->GetNumberOfObjects() == 0)
            AddDoneMarker(row);
    }
}

hgeVector CPanel::GetTaskTextPos(const std::string& taskKey) const
{
    const Corvane::CTextEntity* row = FindTaskRow(taskKey);
    // These are screen coordinates, which the flight of a found object uses as its target. Without
    // a row the result is the point (0, 0).
    return row ? hgeVector(row->GetScrX(), row->GetScrY()) : hgeVector(0.0f, 0.0f);
}

void CPanel::SetTaskListVisible(bool v)
{
    // The choice is remembered so that rows made by a later FillTaskList start out shown or hidden
    // to match.
    taskListVisible = v;
    for (auto& entry : taskRows)
    {
        Corvane::CTextEntity* row = entry.second.Get();
        if (!row)
            continue;
        if (v)
            row->Show();
        else
            row->Hide();
    }
}

bool RegisterPanelScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    // The base class has to be known to Lua first; otherwise nothing is registered and the caller
    // gets false.
    if (!Corvane::ScriptBasesRegistered<Corvane::CGameScreen>(
            L, "CPanel is not registered: CGameScreen is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CPanel, Corvane::CGameScreen>("CPanel")
                  .def("FillTaskList", &CPanel::FillTaskList)
                  .def("GetTaskTextPos", &CPanel::GetTaskTextPos)
                  .def("GetLevelScreen", &CPanel::GetLevelScreen)
                  .def("SetMode", &CPanel::SetMode)
                  .def("GetMode", &CPanel::GetMode)
                  .def("IgnoreOnTestPoint", &CPanel::IgnoreOnTestPoint)
                  .def("DoNotIgnoreOnTestPoint", &CPanel::DoNotIgnoreOnTestPoint)
                  .def("GetObjectUnderMouse", &CPanel::GetObjectUnderMouse)
                  .def("SetDelayTimer", &CPanel::SetDelayTimer)
                  .def("GetDelayTimer", &CPanel::GetDelayTimer)
                  .def("IsInMiniGame", &CPanel::IsInMiniGame)
                  .def("SetInMiniGame", &CPanel::SetInMiniGame)
                  .def("IsTaskListVisible", &CPanel::IsTaskListVisible)
                  .def("SetTaskListVisible", &CPanel::SetTaskListVisible)
                  .def("SetCards", &CPanel::SetCards)
                  .def("GetCards", &CPanel::GetCards)
                  .enum_("constants")[value("START_HINT_TIMER", CPanel::START_HINT_TIMER),
                                      value("START_MINIGAME_TIMER", CPanel::START_MINIGAME_TIMER)]];
    return true;
}
