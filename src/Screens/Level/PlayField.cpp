/*
 * Turns the mouse position and buttons of each frame into calls on the level's script object, and
 * keeps the scene objects those calls are about. Update settles which object is under the mouse
 * before it reads the buttons, and the handlers work on that result. Objects sit in a list, and a
 * map from name to list position has to change together with it. The field does not own them, so a
 * destroy listener on each one clears the raw pointers held here. Calls to the level go through a
 * handle and stop once its screen is gone.
 */
#include "src/Screens/Level/PlayField.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Audio/SoundEntity.h"
#include "Corvane/Core/EngineGlobals.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/FactoryBase.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Runtime/Application.h"
#include "Corvane/Runtime/Console.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/hge/hge.h"
#include "src/Screens/Level/GameObject.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/LevelServices.h"
#include "src/Screens/Level/ObjectHitTest.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/ScriptedGameScreen.h"
#include "src/Screens/Level/Task.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <sstream>
#include <vector>

namespace
{

constexpr float kPi = 3.1415927f;

// Null while there is no engine, so callers test the result before they use input or random
// numbers.
HGE* Hge()
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GetHge() : nullptr;
}

} // namespace

// Shared by all play fields and switched from scripts through the two free functions at the end.
// It affects only the console line written when the mouse enters an object.
bool CPlayField::trackObjectUnderMouse = false;

CPlayField::CPlayField(CLevelScreen* levelScreen) : levelScreen(levelScreen)
{
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(this);
    Corvane::CScriptManager::GetInstance().SetGlobal("play_field", this);
}

// The objects can outlive the field, and each listener captures this. Without the removal, an
// object destroyed later would call Forget on a field that no longer exists.
CPlayField::~CPlayField()
{
    SLevelServices::Get().SavePlayers();
    for (CGameObject* object : objects)
        object->RemoveDestroyListener(this);
}

// Runs from the destroy listener, for objects that did not leave through RemoveObject. It makes no
// script call. The pointer comparison keeps an entry that holds a different object under the same
// name.
void CPlayField::Forget(CGameObject* object)
{
    auto found = objectsByName.find(object->GetName());
    if (found != objectsByName.end() && *found->second == object)
    {
        // The list goes first because its iterator is stored in the map entry that the next line
        // erases.
        objects.erase(found->second);
        objectsByName.erase(found);
    }
    if (objectUnderMouse == object)
        objectUnderMouse = nullptr;
    if (lastHintObject == object)
        lastHintObject = nullptr;
}

// Does nothing once the level screen is gone, so callers need no check of their own. Arguments are
// forwarded to the script method unchanged.
template <class... A>
void CPlayField::CallLevel(const char* method, A&&... args)
{
    if (!levelScreen)
        return;
    Corvane::CScriptManager::GetInstance().CallMethodIfAny(levelScreen->GetAssociatedLuaObject(), method,
                                                           std::forward<A>(args)...);
}

// The object under the mouse is refreshed first, so OnUpdate and the button handlers see this
// frame's target and not the last one. The timer advances last, after the scripts have run, and
// only while it is not paused.
void CPlayField::Update(float dt)
{
    UpdateObjectUnderMouse();
    if (objectUnderMouse)
        CallLevel("OnUpdateCursorOverObject", objectUnderMouse);
    CallLevel("OnUpdate", dt);
    if (HGE* hge = Hge())
    {
        // All four states are read before a handler runs. Press is handled before release, so a
        // click that starts and ends within one frame still arrives as down, then up.
        const bool leftDown = hge->Input_KeyDown(HGEK_LBUTTON);
        const bool leftUp = hge->Input_KeyUp(HGEK_LBUTTON);
        const bool rightDown = hge->Input_KeyDown(HGEK_RBUTTON);
        const bool rightUp = hge->Input_KeyUp(HGEK_RBUTTON);
        if (leftDown)
            OnLeftMouseButton(true);
        if (leftUp)
            OnLeftMouseButton(false);
        if (rightDown)
            OnRightMouseButton(true);
        if (rightUp)
            OnRightMouseButton(false);
    }
    if (!timer.IsPaused())
        timer.Update(dt);
}

void CPlayField::UpdateObjectUnderMouse()
{
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    if (OrvexFramework::CEngine* engine = OrvexFramework::GetEngine())
    {
        mouseX = engine->mouseX;
        mouseY = engine->mouseY;
    }
    CallLevel("OnMouseMove", hgeVector(lastMouseX, lastMouseY), hgeVector(mouseX, mouseY));

    // Read only after OnMouseMove has run: if that script destroys the hovered object, Forget has
    // already set the member to null and no leave call is made for a dead object.
    CGameObject* previous = objectUnderMouse;
    CGameObject* current = nullptr;
    CPanel* panel = levelScreen ? levelScreen->GetPanel() : nullptr;
    CScriptedGameScreen* inventory = levelScreen ? levelScreen->GetInventory() : nullptr;
    // An active panel with an object of its own under the mouse hides the field completely, so
    // nothing behind it can be hovered or clicked.
    if (panel && panel->IsActive() && panel->GetObjectUnderMouse())
        current = nullptr;
    else if (inventory && inventory->IsActive() && inventory->GetObjectUnderMouse())
    {
        // The held tool does not shield the field; any other inventory object does.
        if (!toolName.empty() && inventory->GetObjectUnderMouse()->GetName() != toolName)
            current = FindObjectByPos(hgeVector(mouseX, mouseY));
    }
    else
        current = FindObjectByPos(hgeVector(mouseX, mouseY));
    // Stored before the leave and enter calls, so a script that leads back into the field during
    // them finds the new target.
    objectUnderMouse = current;

    bool entered = false;
    // Moving from A to B gives leave A, then enter B. Moving from A to empty space gives only the
    // leave, from empty space to B only the enter, and staying on A gives neither.
    if (previous && previous != current)
    {
        CallLevel("OnObjectMouseLeave", previous);
        entered = current != nullptr;
    }
    else if (!previous && current)
        entered = true;
    if (entered)
    {
        CallLevel("OnObjectMouseEnter", current);
        // The member is tested again because the enter script may have deleted the object, which
        // sets it to null.
        if (trackObjectUnderMouse && objectUnderMouse)
        {
            std::ostringstream line;
            line << "Obj under mouse: " << objectUnderMouse->GetName()
                 << " z = " << objectUnderMouse->GetScrZ();
            Corvane::ConsolePrint(line.str());
        }
    }
    // Kept for the next OnMouseMove, which receives the old and the new position. On the first
    // call the old position is (0, 0).
    lastMouseX = mouseX;
    lastMouseY = mouseY;
}

// A press on empty space sends OnToolApply with an empty name, even when a tool is held. On an
// object, a held tool sends OnToolApply with both; without a tool, OnObjectMouseDown is sent
// unless the field is paused. A release depends on neither tool nor pause, only on an object being
// there.
void CPlayField::OnLeftMouseButton(bool pressed)
{
    if (pressed)
    {
        if (!objectUnderMouse)
            CallLevel("OnToolApply", std::string());
        else if (!toolName.empty())
            CallLevel("OnToolApply", toolName, objectUnderMouse);
        else if (!IsPaused())
            CallLevel("OnObjectMouseDown", objectUnderMouse);
    }
    else if (objectUnderMouse)
        CallLevel("OnObjectMouseUp", objectUnderMouse);
}

// The object may be null here, since a right press on empty space is reported too. A release is
// ignored.
void CPlayField::OnRightMouseButton(bool pressed)
{
    if (pressed)
        CallLevel("OnObjectRButtonMouseDown", objectUnderMouse);
}

CGameObject* CPlayField::CreateObject(const std::string& name, Corvane::CAnimation* animation, float x,
                                      float y, float z, float angleDegrees, float scaleX, float scaleY)
{
    if (CGameObject* existing = GetObject(name))
    {
        Corvane::CHtmlLog::GetInstance().Warning(
            "Trying to create object with dublicating name, \t\t\t\t\treference to existing object returned "
            "instead - " +
            name);
        delete animation; // the existing object keeps its own
        return existing;
    }
    auto* application = dynamic_cast<Corvane::CApplication*>(OrvexFramework::GetEngine());
    std::shared_ptr<Corvane::CFactoryBase> factory = application ? application->GetFactory() : nullptr;
    // The angle is converted to radians for the factory: 90 degrees becomes 90 * 3.1415927 / 180,
    // about 1.5708. A missing factory and a result that is not a CGameObject both end as null.
    CGameObject* object =
        factory ? dynamic_cast<CGameObject*>(
                      factory->Create(name, animation, x, y, z, angleDegrees * kPi / 180.0f, scaleX, scaleY))
                : nullptr;
    if (!object)
    {
        Corvane::CHtmlLog::GetInstance().Error(
            "CreateObject: the game-object factory made no game object for " + name + ".");
        // Without a factory the animation was handed to nobody, so it is freed here.
        if (!factory)
            delete animation;
        return nullptr;
    }
    if (levelScreen)
        levelScreen->RegisterGameObject(object);
    object->AttachTo(this);
    // The insert returns the new element's position, which the map keeps. List iterators stay
    // valid while other elements come and go, so an object can later be erased without a search.
    objectsByName[name] = objects.insert(objects.end(), object);
    object->SetDestroyListener(this, [this](CGameObject* gone) { Forget(gone); });
    return object;
}

CGameObject* CPlayField::GetObject(const std::string& name) const
{
    auto found = objectsByName.find(name);
    return found == objectsByName.end() ? nullptr : *found->second;
}

// Undoes the steps of CreateObject. A hovered object gets its leave call first, while it is still
// registered and listed.
void CPlayField::RemoveObject(const std::string& name)
{
    auto found = objectsByName.find(name);
    if (found == objectsByName.end())
    {
        Corvane::CHtmlLog::GetInstance().Warning("RemoveObject: the play field has no object named " + name);
        return;
    }
    CGameObject* object = *found->second;
    if (object == objectUnderMouse)
    {
        CallLevel("OnObjectMouseLeave", object);
        objectUnderMouse = nullptr;
    }
    if (levelScreen)
        levelScreen->UnregisterGameObject(object);
    object->Detach();
    // From here on the object's destruction no longer reaches Forget, so the pointers to it must
    // be cleared in this method.
    object->RemoveDestroyListener(this);
    objects.erase(found->second);
    objectsByName.erase(found);
    if (object == lastHintObject)
        lastHintObject = nullptr;
}

// The pointer is fetched first because RemoveObject drops the name. Removing before destroying
// lets the leave call go out while the object is still alive.
void CPlayField::DeleteObject(const std::string& name)
{
    if (CGameObject* object = GetObject(name))
    {
        RemoveObject(name);
        object->Destroy();
    }
}

CGameObject* CPlayField::FindObjectByPos(const hgeVector& point) const
{
    return FindTopObjectAt(point.x, point.y, objects, ignoredNames);
}

void CPlayField::OnObjectFound(CGameObject* object)
{
    // The name alone is not enough: a different object that shares the name of a listed one is
    // refused as well.
    if (!object || !HasObject(object->GetName()) || GetObject(object->GetName()) != object)
    {
        Corvane::CHtmlLog::GetInstance().Warning("OnObjectFound: the object is not on the play field");
        return;
    }
    CallLevel("OnObjectMouseLeave", object);
    CallLevel("OnObjectFound", object);
    // The level is told while the object is still on the field. An object that is no task object
    // only causes a warning and is removed all the same.
    if (levelScreen && levelScreen->IsTaskObject(object->GetName()))
        levelScreen->OnObjectFound(object);
    else
        Corvane::CHtmlLog::GetInstance().Warning("OnObjectFound: " + object->GetName() +
                                                 " is not a task object");
    RemoveObject(object->GetName());
}

// The inventory's script decides which object stands for a tool name. A missing inventory or
// script object gives null silently; an answer that is no CGameObject gives null with a warning.
CGameObject* CPlayField::ToolObject(const std::string& name)
{
    CScriptedGameScreen* inventory = levelScreen ? levelScreen->GetInventory() : nullptr;
    if (!inventory)
        return nullptr;
    const luabind::object screen = inventory->GetAssociatedLuaObject();
    if (Corvane::CScriptManager::IsNil(screen))
        return nullptr;
    auto* base = Corvane::CScriptManager::GetInstance().CallMethod<Corvane::CGameObjectBase*>(
        screen, "GetToolObject", name);
    CGameObject* tool = dynamic_cast<CGameObject*>(base);
    if (!tool)
        Corvane::CHtmlLog::GetInstance().Warning("SetTool: the inventory has no tool object " + name);
    return tool;
}

// Choosing a tool raises its layer by 1 and clearing the tool lowers it again, for example from 5
// to 6 and back to 5. An empty name means no tool.
void CPlayField::SetTool(const std::string& name)
{
    if (!name.empty())
    {
        if (CGameObject* tool = ToolObject(name))
        {
            tool->SetClippingRect(0.0f, 0.0f, 1024.0f, 768.0f);
            tool->SetLayer(tool->GetLayer() + 1.0f);
        }
    }
    else if (!toolName.empty())
    {
        if (CGameObject* old = ToolObject(toolName))
            old->SetLayer(old->GetLayer() - 1.0f);
    }
    // Overwritten only now because the branch above needs the old name to find the tool being put
    // down. OnSetTool runs after this, so GetTool already gives the new name there. Clearing the
    // tool makes no such call.
    toolName = name;
    if (!name.empty())
    {
        if (CGameObject* tool = ToolObject(name))
            tool->AttachTo(this);
        CallLevel("OnSetTool", name);
    }
}

// Gathers the visible task objects, picks one at random and plays the hint on it. Returns false,
// with no sound or effect, when there is nothing to point at.
bool CPlayField::Hint()
{
    std::vector<CGameObject*> candidates;
    for (CGameObject* object : objects)
    {
        if (levelScreen && levelScreen->IsTaskObject(object->GetName()) && object->GetScrOpacity() > 0.0f &&
            object->IsVisible())
        {
            candidates.push_back(object);
            Corvane::CHtmlLog::GetInstance().Debug("obj->GetName() = " + object->GetName());
        }
    }
    std::vector<std::string> extra;
    Corvane::CScriptManager::GetInstance().CallFunction("GetAdditionalHintObjects", extra);
    if (!extra.empty())
    {
        // Names from the script are a last resort. With candidates key and cup and the extra name
        // cup, only key remains. With cup alone the list becomes empty, and cup is then put back
        // by name below, without the task and visibility tests.
        candidates.erase(
            std::remove_if(candidates.begin(), candidates.end(),
                           [&](CGameObject* o)
                           { return std::find(extra.begin(), extra.end(), o->GetName()) != extra.end(); }),
            candidates.end());
    }
    if (candidates.empty())
    {
        for (const std::string& name : extra)
        {
            if (CGameObject* object = GetObject(name))
                candidates.push_back(object);
            else
                Corvane::CHtmlLog::GetInstance().Warning("Hint: there is no object named " + name);
        }
    }
    if (candidates.empty())
        return false;

    CGameObject* pick = candidates.front();
    if (candidates.size() > 1)
    {
        HGE* hge = Hge();
        int i = hge ? hge->Random_Int(0, int(candidates.size()) - 1) : 0;
        // Avoids the same hint twice in a row. If index 1 of three is the last target, it is
        // erased and the second draw runs from 0 to 1. Having more than one candidate guarantees
        // that one is left; a single candidate may repeat.
        if (candidates[size_t(i)] == lastHintObject)
        {
            candidates.erase(candidates.begin() + i);
            i = hge ? hge->Random_Int(0, int(candidates.size()) - 1) : 0;
        }
        pick = candidates[size_t(i)];
    }
    lastHintObject = pick;
    if (OrvexFramework::CEngine* engine = OrvexFramework::GetEngine())
        if (OrvexFramework::CAudioManager* audio = engine->GetAudioManager())
            audio->PlaySound("hint", false);
    Corvane::CScriptManager::GetInstance().CallFunction("PlayHintComposition", pick->GetScrX(),
                                                        pick->GetScrY(), pick->GetScrZ() + 1.0f);
    return true;
}

// Starts from the first object rather than from zero, so depths of -5 and -3 give -3. An empty
// field gives -1, which an object's own depth could also be.
float CPlayField::GetMaxObjectZ() const
{
    if (objects.empty())
        return -1.0f;
    float best = objects.front()->GetScrZ();
    for (CGameObject* object : objects)
        best = std::max(best, object->GetScrZ());
    return best;
}

void CPlayField::IgnoreTaskObjectsOnTestPoint(CTask task)
{
    for (const std::string& name : task.GetRemaining())
        ignoredNames.insert(name);
}

// Uses the names remaining at the time of this call, so one that has left the task since the
// matching ignore call stays ignored. Names are held in a set: one erase lifts the ignore however
// often it was added.
void CPlayField::DoNotIgnoreTaskObjectsOnTestPoint(CTask task)
{
    for (const std::string& name : task.GetRemaining())
        ignoredNames.erase(name);
}

// Silences the child sounds only; the timer has its own pause state and is not touched here.
void CPlayField::Stop()
{
    paused = true;
    for (OrvexFramework::CEntity* child : GetChildren())
        if (auto* sound = dynamic_cast<Corvane::CSoundEntity*>(child))
            sound->Stop();
}

void CPlayField::Go()
{
    paused = false;
    for (OrvexFramework::CEntity* child : GetChildren())
        if (auto* sound = dynamic_cast<Corvane::CSoundEntity*>(child))
            sound->Go();
}

bool GetTrackObjectUnderMouse()
{
    return CPlayField::trackObjectUnderMouse;
}

void SetTrackObjectUnderMouse(bool value)
{
    CPlayField::trackObjectUnderMouse = value;
}

// The base class must be known to luabind before a class derived from it, so without CEntity this
// returns false and registers nothing.
bool RegisterPlayFieldScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "CPlayField is not registered: CEntity is not registered yet."))
        return false;
    using namespace luabind;
    // A script object made with the constructor holds a handle: the entity
    // manager owns the object.
    module(L)[class_<CPlayField, OrvexFramework::CEntity, Corvane::CHandle<CPlayField>>("CPlayField")
                  .def(constructor<CLevelScreen*>())
                  .def("GetName", &CPlayField::GetName)
                  .def("CreateObject", &CPlayField::CreateObject)
                  .def("HasObject", &CPlayField::HasObject)
                  .def("GetObject", &CPlayField::GetObject)
                  .def("DeleteObject", &CPlayField::DeleteObject)
                  .def("FindObjectByPos", &CPlayField::FindObjectByPos)
                  .def("GetLevelScreen", &CPlayField::GetLevelScreen)
                  .def("SetTool", &CPlayField::SetTool)
                  .def("GetTool", &CPlayField::GetTool)
                  .def("OnObjectFound", &CPlayField::OnObjectFound)
                  .def("IgnoreOnTestPoint", &CPlayField::IgnoreOnTestPoint)
                  .def("DoNotIgnoreOnTestPoint", &CPlayField::DoNotIgnoreOnTestPoint)
                  .def("IsIgnoredOnTestPoint", &CPlayField::IsIgnoredOnTestPoint)
                  .def("UpdateObjectUnderMouse", &CPlayField::UpdateObjectUnderMouse)
                  .def("Go", &CPlayField::Go)
                  .def("Stop", &CPlayField::Stop)
                  .def("ShowWrongObjectEffect", &CPlayField::ShowWrongObjectEffect)
                  .def("GetTimer", &CPlayField::GetTimer)
                  .def("IgnoreTaskObjectsOnTestPoint", &CPlayField::IgnoreTaskObjectsOnTestPoint)
                  .def("DoNotIgnoreTaskObjectsOnTestPoint", &CPlayField::DoNotIgnoreTaskObjectsOnTestPoint)
                  .def("GetMaxObjectZ", &CPlayField::GetMaxObjectZ)
                  .def("Hint", &CPlayField::Hint),
              def("GetTrackObjectUnderMouse", &GetTrackObjectUnderMouse),
              def("SetTrackObjectUnderMouse", &SetTrackObjectUnderMouse)];
    return true;
}
