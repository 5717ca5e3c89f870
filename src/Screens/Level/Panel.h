// The bar at the bottom of a level: the task list, the hint button that
// recharges over time and, during a mini-game, the skip button with its
// gauge. Its look and reactions live in the panel script; the panel keeps
// the mode, runs and stores the hint/skip countdown, tracks its own object
// under the mouse and lays out the task rows. It knows its level only as the
// game screen it belongs to and the level's list of active tasks, which it
// reads; the level owns the panel and calls it.
#pragma once

#include "Corvane/Core/Handle.h"
#include "Corvane/Screens/GameScreen.h"
#include "platform/helpers/hgeVector.h"
#include "platform/hge/hge.h"

#include <list>
#include <map>
#include <set>
#include <string>

namespace Corvane
{
class CTextEntity;
}
class CTask;

using EPanelMode = int;

class CPanel : public Corvane::CGameScreen
{
public:
    static constexpr int START_HINT_TIMER = 120;
    static constexpr int START_MINIGAME_TIMER = 240;
    static constexpr const char* SCRIPT_FILE = "data/Scripts/screens/panel.lua";
    static constexpr const char* ROW_FONT = "data/FontUnicode/2.fnt";
    static constexpr DWORD ROW_COLOR = 0xFFB49970;
    static constexpr DWORD FLAGGED_ROW_COLOR = 0xFFDDAA00;
    static constexpr DWORD DONE_MARKER_COLOR = 0xFF7D6544;

    // `tasks` is the level's list of active tasks; it outlives the panel.
    CPanel(Corvane::CGameScreen* levelScreen, const std::list<CTask>* tasks);
    ~CPanel() override;

    void Update(float dt) override;
    void Render() override {}
    void OnLostFocus() override;
    void ButtonPress(const std::string& buttonName) override;
    void OnButtonPress(const std::string& buttonName) override { ButtonPress(buttonName); }

    void SetMode(EPanelMode newMode);
    EPanelMode GetMode() const { return mode; }
    void SetDelayTimer(float t);
    float GetDelayTimer() const { return delayTimer; }
    bool IsInMiniGame() const { return inMiniGame; }
    void SetInMiniGame(bool v) { inMiniGame = v; }
    Corvane::CGameObjectBase* GetObjectUnderMouse() const { return objectUnderMouse; }
    void IgnoreOnTestPoint(const std::string& name) { ignoredNames.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { ignoredNames.erase(name); }
    void SetCards(unsigned int n);
    unsigned int GetCards() const;
    // The level screen (scripts see it as the level it is); null once it is gone.
    Corvane::CGameScreen* GetLevelScreen() const { return levelScreen.Get(); }

    // The task list.
    void FillTaskList();
    void UpdateTaskRow(const CTask& task, Corvane::CTextEntity* row);
    void UpdateTaskRow(const CTask& task);
    void UpdateTaskRows();
    void AddDoneMarker(Corvane::CTextEntity* row);
    hgeVector GetTaskTextPos(const std::string& taskKey) const;
    void SetTaskListVisible(bool v);
    bool IsTaskListVisible() const { return taskListVisible; }
    // A row a script destroyed (the rows are children of the panel's object) is gone from its handle.
    const std::map<std::string, Corvane::CHandle<Corvane::CTextEntity>>& GetTaskRows() const
    {
        return taskRows;
    }

    // The hint limit (240 in expert mode, else 120) and the skip limit (twice that).
    float HintLimit() const;
    float SkipLimit() const;

private:
    // The row of a task, or null (with a warning) when there is none or it is gone.
    Corvane::CTextEntity* FindTaskRow(const std::string& taskKey) const;

    Corvane::CHandle<Corvane::CGameScreen> levelScreen; // null once the level screen is gone
    const std::list<CTask>* tasks = nullptr;            // the level's; read only while it lives
    std::map<std::string, Corvane::CHandle<Corvane::CTextEntity>> taskRows;
    bool taskListVisible = true;
    Corvane::CGameObjectBase* objectUnderMouse = nullptr;
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    float delayTimer = 0.0f;
    bool inMiniGame = false;
    std::set<std::string> ignoredNames;
    EPanelMode mode = -1;
    float textScale = 0.5f;
};

// Registers "CPanel"; needs "CGameScreen" registered first.
bool RegisterPanelScript();
