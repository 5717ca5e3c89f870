// The container of a hidden-object level's scene objects. It keeps them
// under unique names, finds the object under the mouse every frame and turns
// mouse input into calls on the level's script object, holds the current
// tool, picks hint targets and owns a timer for the level script.
#pragma once

#include "Corvane/Core/Entity.h"
#include "Corvane/Core/Handle.h"
#include "Corvane/Core/Timer/Timer.h"
#include "platform/helpers/hgeVector.h"

#include <list>
#include <map>
#include <set>
#include <string>

namespace Corvane
{
class CAnimation;
}
class CGameObject;
class CLevelScreen;
class CTask;

class CPlayField : public OrvexFramework::CEntity
{
public:
    // Joins the entity manager and becomes the script global "play_field".
    explicit CPlayField(CLevelScreen* levelScreen);
    // Saves the player profiles first; the objects are entities and stay.
    ~CPlayField() override;

    void Update(float dt) override;
    void Render() override {}
    void Stop() override;
    void Go() override;
    void OnGainFocus() override {}
    void OnLostFocus() override {}
    virtual void OnLeftMouseButton(bool pressed);
    virtual void OnRightMouseButton(bool pressed);
    virtual void OnMouseButtonHook(bool) {}

    // Angle in degrees. A name already used gives the existing object
    // (logged); the new animation is freed then.
    CGameObject* CreateObject(const std::string& name, Corvane::CAnimation* animation, float x, float y,
                              float z, float angleDegrees, float scaleX, float scaleY);
    bool HasObject(const std::string& name) const { return objectsByName.count(name) > 0; }
    // Null when there is no such object.
    CGameObject* GetObject(const std::string& name) const;
    // Takes the object out of the field: it becomes a root entity and stays alive.
    void RemoveObject(const std::string& name);
    void DeleteObject(const std::string& name);
    CGameObject* FindObjectByPos(const hgeVector& point) const;
    void UpdateObjectUnderMouse();
    // Called by the level script for a found task object: the flight to the
    // panel starts and the object leaves the field.
    void OnObjectFound(CGameObject* object);
    void SetTool(const std::string& name);
    const std::string& GetTool() const { return toolName; }
    bool Hint();
    float GetMaxObjectZ() const;
    void IgnoreOnTestPoint(const std::string& name) { ignoredNames.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { ignoredNames.erase(name); }
    bool IsIgnoredOnTestPoint(const std::string& name) const { return ignoredNames.count(name) > 0; }
    void IgnoreTaskObjectsOnTestPoint(CTask task);
    void DoNotIgnoreTaskObjectsOnTestPoint(CTask task);
    Corvane::Timer& GetTimer() { return timer; }
    CLevelScreen* GetLevelScreen() const { return levelScreen.Get(); }
    void ShowWrongObjectEffect() {}

    const std::list<CGameObject*>& GetObjects() const { return objects; }
    CGameObject* GetObjectUnderMouse() const { return objectUnderMouse; }

    static bool trackObjectUnderMouse;

private:
    template <class... A>
    void CallLevel(const char* method, A&&... args);
    CGameObject* ToolObject(const std::string& name);
    // An object deleted while still listed leaves the lists, silently.
    void Forget(CGameObject* object);

    std::list<CGameObject*> objects; // creation order; not owned
    std::map<std::string, std::list<CGameObject*>::iterator> objectsByName;
    Corvane::CHandle<CLevelScreen> levelScreen; // null once the level screen is gone
    CGameObject* objectUnderMouse = nullptr;
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    std::string toolName;
    CGameObject* lastHintObject = nullptr;
    std::set<std::string> ignoredNames;
    Corvane::Timer timer;
};

bool GetTrackObjectUnderMouse();
void SetTrackObjectUnderMouse(bool value);

// Registers "CPlayField", "GetTrackObjectUnderMouse" and
// "SetTrackObjectUnderMouse"; needs "CEntity" registered first.
bool RegisterPlayFieldScript();
