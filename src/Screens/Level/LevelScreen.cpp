/*
 * Runs one level from its construction to its end: it builds the child screens, runs the level
 * script and passes events to the level's script object. Tasks live in a list, and a map leads
 * from an object's name to its task. A found object is marked in its task, sent along a timed path
 * to its row in the panel, and counted as arrived when a timer fires. The set of objects in flight
 * links these steps: the timers, the focus changes and the check for the end of the level all
 * consult it.
 */
#include "src/Screens/Level/LevelScreen.h"

#include "Corvane/Core/EngineGlobals.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/AnimationEffector.h"
#include "Corvane/Graphics/SplineKeys.h"
#include "Corvane/Runtime/Console.h"
#include "Corvane/Runtime/Engine.h"
#include "Corvane/Saving/GameState.h"
#include "platform/hge/hge.h"
#include "src/Screens/Level/GameObject.h"
#include "src/Screens/Level/LevelServices.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/PlayField.h"
#include "src/Screens/Level/ScriptedGameScreen.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <vector>

namespace
{

// Channels of the animation effector.
constexpr int kChannelOpacity = 4;
constexpr int kChannelScale = 5;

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

std::string Label(const char* file, int line, const char* function)
{
    return std::string(file) + ":" + std::to_string(line) + " " + function;
}
#define LEVEL_ACTION_LABEL Label(__FILE__, __LINE__, __PRETTY_FUNCTION__)

} // namespace

CLevelScreen::CLevelScreen(const std::string& levelName, const std::string& scriptFile)
    : Corvane::CGameScreen(levelName)
{
    // The children exist before the script runs, so calls it makes into the play field, inventory
    // or panel find them.
    playField = new CPlayField(this);
    playField->SetName(scriptFile);
    playField->AttachTo(this);
    inventory = new CScriptedGameScreen(INVENTORY_SCRIPT, INVENTORY_CLASS);
    inventory->AttachTo(this);
    // The panel gets the address of the task list, not a copy, so it sees tasks added later.
    panel = new CPanel(this, &activeTasks);
    panel->AttachTo(this);

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunFile(scriptFile);
    // The script file must have defined a function with the level's own name by now; its result
    // becomes the level object that CallLevel talks to.
    levelObject = scripts.CallFunction<luabind::object>(levelName.c_str(), levelName);
    // The report and the panel's rows both read activeTasks, so they cover just the tasks added up
    // to this point.
    ReportTaskObjectsWithoutPicture();
    panel->FillTaskList();
    SLevelServices::Get().SavePlayers();
    SLevelServices::Get().PreloadLevel(scripts.CallFunction<std::string>("GetLevelResourcePath", levelName));
}

void CLevelScreen::ReportTaskObjectsWithoutPicture() const
{
    for (const CTask& task : activeTasks)
    {
        for (const std::string& name : task.GetRemaining())
        {
            const CGameObject* object = playField ? playField->GetObject(name) : nullptr;
            // A name that the play field does not hold is passed over without a report; only an
            // object that exists but has no texture counts.
            if (!object)
                continue;
            const Corvane::CAnimation* animation = object->GetAnimation();
            if (animation && animation->GetTexture())
                continue;
            const std::string line =
                "Level \"" + GetName() + "\": the task object \"" + name +
                "\" has no picture, so it cannot be found and the level cannot be finished";
            Corvane::CHtmlLog::GetInstance().Error(line);
            Corvane::ConsolePrint("ERROR: " + line);
            Corvane::ConsoleShow();
        }
    }
}

CLevelScreen::~CLevelScreen()
{
    // The listeners hold a pointer to this screen, and the objects may outlive it, so they are
    // taken off first.
    for (CGameObject* object : objectsInFlight)
        object->RemoveDestroyListener(this);
    CallLevel("OnDestroy");
    // The reference is dropped after OnDestroy, because CallLevel needs it for that last call.
    levelObject = luabind::object();
}

template <class... A>
void CLevelScreen::CallLevel(const char* method, A&&... args)
{
    // Through the script manager's guard: a script error is reported once and
    // the level (and the frame) carry on.
    Corvane::CScriptManager::GetInstance().CallMethodIfAny(levelObject, method, std::forward<A>(args)...);
}

void CLevelScreen::Update(float dt)
{
    Corvane::CGameScreen::Update(dt);
    if (HGE* hge = Hge())
        if (hge->Ini_GetInt("System", "CheatsEnabled", 0) != 0 && hge->Input_KeyDown(HGEK_F10))
            CallLevel("OnAllItemsFound");
    SLevelServices::Get().PreloaderUpdate(dt);
}

void CLevelScreen::OnLostFocus()
{
    if (playField)
        playField->Stop();
    if (panel)
    {
        panel->OnLostFocus();
        panel->Stop();
    }
    if (inventory)
    {
        inventory->OnLostFocus();
        inventory->Stop();
    }
    // Objects in flight are stopped one by one, apart from the play field, since they are tracked
    // in their own set.
    for (CGameObject* object : objectsInFlight)
        object->Stop();
    // The trail and the arrival of a flying object are timed on this timer. If it ran on while the
    // objects stand still, they would arrive before their motion ends.
    GetTimer().SetPaused(true);
    Corvane::CGameScreen::OnLostFocus();
}

void CLevelScreen::OnGainFocus()
{
    Corvane::CGameScreen::OnGainFocus();
    GetTimer().SetPaused(false);
    if (playField)
        playField->Go();
    if (panel)
        panel->Go();
    if (inventory)
        inventory->Go();
    for (CGameObject* object : objectsInFlight)
        object->Go();
}

void CLevelScreen::ButtonPress(const std::string& buttonName)
{
    CallLevel("OnButtonPress", buttonName);
}

void CLevelScreen::DestroySelf()
{
    Destroy();
    if (playField)
        for (CGameObject* object : playField->GetObjects())
            object->ResetParticleSystem();
    // The listener goes before Destroy, so that deleting an object cannot erase an entry from the
    // set while this loop walks it. Once the set is empty, flight timers that still fire find
    // nothing and do nothing.
    for (CGameObject* object : objectsInFlight)
    {
        object->RemoveDestroyListener(this);
        object->ResetParticleSystem();
        object->Destroy();
    }
    // Their arrivals must not reach objects that are gone.
    objectsInFlight.clear();
}

void CLevelScreen::AddTask(const CTask& task)
{
    const bool debugLocalization =
        Corvane::CScriptManager::GetInstance().CallFunction<bool>("IsDebugLocalization");
    // With 12 tasks active a further one is dropped without a message. Debug localization lifts
    // the limit so that every task can be listed.
    if (activeTasks.size() >= MAX_ACTIVE_TASKS && !debugLocalization)
        return;
    activeTasks.push_back(task);
    // The map points at the copy in the list, not at the caller's task. If two tasks name the same
    // object, the later one takes over its entry. Entries stay after an object is found, which
    // lets OnObjectReachPanel look up the task again.
    CTask* copy = &activeTasks.back();
    for (const std::string& name : copy->GetRemaining())
        taskOfObject[name] = copy;
}

CTask* CLevelScreen::GetTask(const std::string& objectName)
{
    auto found = taskOfObject.find(objectName);
    return found == taskOfObject.end() ? nullptr : found->second;
}

bool CLevelScreen::HasTask(const std::string& singularKey) const
{
    return std::any_of(activeTasks.begin(), activeTasks.end(),
                       [&](const CTask& task) { return task.GetTextSingular() == singularKey; });
}

bool CLevelScreen::HasTaskObjects() const
{
    return std::any_of(activeTasks.begin(), activeTasks.end(),
                       [](const CTask& task) { return task.GetNumberOfObjects() != 0; });
}

void CLevelScreen::RemoveTasksActiveStates(const std::string& tag)
{
    Corvane::CGameState* state = SLevelServices::Get().CurrentGameState();
    if (!state)
        return;
    if (!state->HasState("TaskIsActive", tag))
    {
        Corvane::CHtmlLog::GetInstance().Warning(
            "RemoveTasksActiveStates: there is no state TaskIsActive under " + tag);
        return;
    }
    for (const CTask& task : activeTasks)
    {
        // The state is tested again before each removal, as it can vanish once its values are used
        // up.
        if (!state->HasState("TaskIsActive", tag))
            break; // its last value went
        // The value joins level and task: level "Attic" with the singular key "lamp" gives
        // "Attic(lamp)".
        state->RemoveStateValue("TaskIsActive", GetName() + "(" + task.GetTextSingular() + ")", tag);
    }
}

void CLevelScreen::CheckAllItemsFound()
{
    // Both conditions are needed: the last object may be found while it, or an earlier one, is
    // still on its way to the panel.
    if (objectsInFlight.empty() && !HasTaskObjects())
        CallLevel("OnAllItemsFound");
}

// --- the flight of a found object ---

void CLevelScreen::OnObjectFound(CGameObject* object)
{
    if (!object)
        return;
    const std::string name = object->GetName();
    CTask* task = GetTask(name);
    if (!task)
    {
        Corvane::CHtmlLog::GetInstance().Warning("OnObjectFound: " + name + " is not a task object");
        return;
    }
    // The task is told before anything else, because the HasTaskObjects test at the end of this
    // method must no longer count this object.
    task->OnObjectFound(name);

    // The object is put one layer above the panel's bar for the flight. Without the bar it keeps
    // its layer and still flies.
    Corvane::CGameObjectBase* bar = panel ? panel->GetObject("panel_bottom_ho") : nullptr;
    if (bar)
        object->SetLayer(bar->GetLayer() + 1.0f);
    else
        Corvane::CHtmlLog::GetInstance().Warning(
            "OnObjectFound: the panel has no object \"panel_bottom_ho\"");

    auto* effector = new OrvexFramework::CAnimationEffector();
    effector->AttachTo(object);
    // The keys are multiples of the object's own scale. With s = 0.8 it goes to 1.2 and back to
    // 0.8 twice by time 1.1, then shrinks to 0.24 at 1.85.
    const float s = object->GetScale();
    effector->SetKey(kChannelScale, 0.0f, s);
    effector->SetKey(kChannelScale, 0.3f, 1.5f * s);
    effector->SetKey(kChannelScale, 0.6f, s);
    effector->SetKey(kChannelScale, 0.9f, 1.5f * s);
    effector->SetKey(kChannelScale, TRAIL_START, s);
    effector->SetKey(kChannelScale, ARRIVAL, 0.3f * s);

    const hgeVector p0(object->GetScrX(), object->GetScrY());
    // The path ends at the task's row. Without a panel it ends where it starts, so the object
    // stays in place but the timers still complete the flight.
    const hgeVector p3 = panel ? panel->GetTaskTextPos(task->GetTextSingular()) : p0;
    HGE* hge = Hge();
    const float r1 = hge ? hge->Random_Float(-256.0f, 256.0f) : 0.0f;
    const float r2 = hge ? hge->Random_Float(-256.0f, 256.0f) : 0.0f;
    const float r3 = hge ? hge->Random_Float(-256.0f, 256.0f) : 0.0f;
    // The two control points bend the path differently each time: the first lies up to 256 away
    // from the start on both axes, the second 200 above the row and up to 256 to its side.
    const hgeVector c1(p0.x + r3, p0.y + r2);
    const hgeVector c2(p3.x + r1, p3.y - 200.0f);
    // The motion starts at 1.1 and lasts 1.85 - 1.1 = 0.75, so the object pulses on the spot
    // before it leaves.
    Corvane::MakePositionKeysBySpline(effector, p0, c1, p3, c2, 20, ARRIVAL - TRAIL_START, TRAIL_START);
    Queue(effector);
    effector->Play();

    // Both callbacks hold a bare pointer. They look it up in objectsInFlight before using it, so
    // an object deleted on the way is never touched.
    Corvane::Timer& timer = GetTimer();
    timer.Add(
        [this, object]
        {
            if (objectsInFlight.count(object))
                object->AddParticleSystem(TRAIL_PARTICLES, TRAIL_SPRITE, true);
        },
        TRAIL_START, LEVEL_ACTION_LABEL, false, 0.0f, -1.0f, false);
    timer.Add(
        [this, object]
        {
            if (objectsInFlight.count(object))
                OnObjectReachPanel(object);
        },
        ARRIVAL, LEVEL_ACTION_LABEL, false, 0.0f, -1.0f, false);
    objectsInFlight.insert(object);
    // If a script deletes the object in flight, this takes it out of the set, which also disarms
    // the two timers.
    object->SetDestroyListener(this, [this](CGameObject* gone) { objectsInFlight.erase(gone); });
    // This tells the script that the last object was clicked, while it is still flying;
    // OnAllItemsFound waits for the arrivals.
    if (!HasTaskObjects())
        CallLevel("OnLastItemFound", name);
}

void CLevelScreen::OnObjectReachPanel(CGameObject* object)
{
    const std::string name = object->GetName();
    if (CTask* task = GetTask(name))
    {
        // The arrival is recorded before the row is redrawn, because the row's count includes
        // objects in flight.
        task->OnObjectArrived(name);
        if (panel)
            panel->UpdateTaskRow(*task);
    }
    Corvane::CHtmlLog::GetInstance().Debug("Object added to panel: " + name);

    auto* fade = new OrvexFramework::CAnimationEffector();
    fade->AttachTo(object);
    fade->SetKey(kChannelOpacity, 0.0f, object->GetOpacity());
    fade->SetKey(kChannelOpacity, 0.3f, 0.0f);
    fade->SetDestroysOnEnd(true);
    Queue(fade);
    fade->Play();

    // The object leaves the set before the check below, which needs the set to be empty. Its
    // listener goes too, as the screen no longer tracks it.
    objectsInFlight.erase(object);
    object->RemoveDestroyListener(this);
    if (playField)
        object->AttachTo(playField.Get());
    CallLevel("OnObjectReachPanel", object);
    // With two last objects in flight, the first arrival leaves one in the set and nothing
    // happens; the second empties it and OnAllItemsFound is sent.
    if (!HasTaskObjects())
        CheckAllItemsFound();
}

CLevelScreen* load_level(const std::string& levelName, const std::string& scriptFile)
{
    auto* level = new CLevelScreen(levelName, scriptFile);
    SLevelServices::Get().SetCurrentScreen(level);
    // OnLoaded is sent here and not from the constructor, so the script hears it when the level is
    // complete and already handed over as the current screen.
    Corvane::CScriptManager::GetInstance().CallMethodIfAny(level->GetAssociatedLuaObject(), "OnLoaded");
    return level;
}

bool RegisterLevelScreenScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<Corvane::CGameScreen, CTask>(
            L, "CLevelScreen is not registered: CGameScreen and CTask are not registered yet."))
        return false;
    using namespace luabind;
    // A script object made with the constructor holds a handle: the entity
    // manager owns the object.
    module(L)[class_<CLevelScreen, Corvane::CGameScreen, Corvane::CHandle<CLevelScreen>>("CLevelScreen")
                  .def(constructor<const std::string&, const std::string&>())
                  .def("AddTask", &CLevelScreen::AddTask)
                  .def("IsTaskObject", &CLevelScreen::IsTaskObject)
                  .def("HasTaskObjects", &CLevelScreen::HasTaskObjects)
                  .def("GetPanel", &CLevelScreen::GetPanel)
                  .def("GetInventory", &CLevelScreen::GetInventory)
                  .def("GetNTasks", &CLevelScreen::GetNTasks)
                  .def("GetTask", &CLevelScreen::GetTask)
                  .def("HasTask",
                       static_cast<bool (CLevelScreen::*)(const CTask&) const>(&CLevelScreen::HasTask))
                  .def("HasTask",
                       static_cast<bool (CLevelScreen::*)(const std::string&) const>(&CLevelScreen::HasTask))
                  .def("DestroySelf", &CLevelScreen::DestroySelf)
                  .def("RemoveTasksActiveStates", &CLevelScreen::RemoveTasksActiveStates),
              def("load_level", &load_level)];
    return true;
}
