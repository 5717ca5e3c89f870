// The screen of one hidden-object level. It builds its play field, its
// inventory and its bottom panel as children, runs the level's script and
// makes the level's script object, which hears every game event. It keeps
// the level's active tasks, carries found objects on their flight to the
// panel, pauses the whole level when it loses the focus, and offers a cheat
// key that ends the level.
#pragma once

#include "Corvane/Core/Handle.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Screens/GameScreen.h"
#include "src/Screens/Level/Task.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class CGameObject;
class CPanel;
class CPlayField;
class CScriptedGameScreen;

class CLevelScreen : public Corvane::CGameScreen
{
public:
    static constexpr size_t MAX_ACTIVE_TASKS = 12;
    static constexpr const char* INVENTORY_SCRIPT = "data/Scripts/screens/inventory.lua";
    static constexpr const char* INVENTORY_CLASS = "CInventory";
    static constexpr const char* TRAIL_PARTICLES = "data/ParticleSystem/ObjectMoveTail.psi";
    static constexpr const char* TRAIL_SPRITE = "ZoneHighlightParticle";
    static constexpr float TRAIL_START = 1.1f;
    static constexpr float ARRIVAL = 1.85f;

    CLevelScreen(const std::string& levelName, const std::string& scriptFile);
    // Tells the level object, then lets it go.
    ~CLevelScreen() override;

    void Update(float dt) override;
    void Render() override {}
    void OnGainFocus() override;
    void OnLostFocus() override;
    void ButtonPress(const std::string& buttonName) override;
    void OnButtonPress(const std::string& buttonName) override { ButtonPress(buttonName); }
    virtual void DestroySelf();

    void AddTask(const CTask& task);
    bool IsTaskObject(const std::string& objectName) const { return taskOfObject.count(objectName) > 0; }
    // The active task holding the name; null when the name is no task object.
    CTask* GetTask(const std::string& objectName);
    bool HasTask(const CTask& task) const { return HasTask(task.GetTextSingular()); }
    bool HasTask(const std::string& singularKey) const;
    bool HasTaskObjects() const;
    int GetNTasks() const { return int(activeTasks.size()); }
    // Each null once a script has destroyed it and the manager deleted it:
    // the level then goes on without it.
    CPanel* GetPanel() const { return panel.Get(); }
    CScriptedGameScreen* GetInventory() const { return inventory.Get(); }
    CPlayField* GetPlayField() const { return playField.Get(); }
    void RemoveTasksActiveStates(const std::string& tag);
    luabind::object GetAssociatedLuaObject() const { return levelObject; }
    const std::list<CTask>& GetActiveTasks() const { return activeTasks; }
    const std::set<CGameObject*>& GetObjectsInFlight() const { return objectsInFlight; }

    // The flight of a found object to its row of the task list.
    void OnObjectFound(CGameObject* object);
    void OnObjectReachPanel(CGameObject* object);
    void CheckAllItemsFound();

private:
    // A task object without a picture cannot be clicked, so its level cannot
    // be finished: each one is reported on the console and in the log.
    void ReportTaskObjectsWithoutPicture() const;
    template <class... A>
    void CallLevel(const char* method, A&&... args);

    Corvane::CHandle<CPlayField> playField;
    Corvane::CHandle<CPanel> panel;
    Corvane::CHandle<CScriptedGameScreen> inventory;
    std::list<CTask> activeTasks; // stable addresses for taskOfObject
    std::map<std::string, CTask*> taskOfObject;
    std::set<CGameObject*> objectsInFlight;
    luabind::object levelObject;
};

CLevelScreen* load_level(const std::string& levelName, const std::string& scriptFile);

// Registers "CLevelScreen" and "load_level"; needs "CGameScreen" and "CTask"
// registered first.
bool RegisterLevelScreenScript();
