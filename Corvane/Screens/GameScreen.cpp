/*
 * Keeps a screen's list of game objects in step with attachTarget, the pointer by which each
 * object knows its screen. RegisterGameObject and UnregisterGameObject change the two together,
 * and creating, removing and deleting by name go through them. An object may be listed more than
 * once, and its pointer is cleared only with its last listing. The object's destructor relies on
 * this to take itself off the list.
 */
#include "Corvane/Screens/GameScreen.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/FactoryBase.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Screens/GameObjectBase.h"

#include <algorithm>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{
constexpr float kPi = 3.1415927f;
}

CGameScreen::CGameScreen(const std::string& screenName) : CScreenEx(screenName) {}

CGameScreen::~CGameScreen()
{
    // Runs before the base class destructors and clears each object's attachTarget, so an object
    // deleted later does not call back into this screen. Each pass shortens the list by one, so
    // repeated listings end too.
    while (!gameObjects.empty())
        UnregisterGameObject(gameObjects.front());
}

void CGameScreen::RegisterGameObject(CGameObjectBase* object)
{
    if (!object)
        return;
    // An object moving here from another game screen leaves that screen's
    // list, which would otherwise keep a pointer the object can no longer clear.
    auto* previous = dynamic_cast<CGameScreen*>(object->attachTarget);
    // All listings in the old screen go at once, whereas UnregisterGameObject would drop only the
    // first. This screen is exempt, so registering again here adds a listing.
    if (previous && previous != this)
        previous->gameObjects.erase(
            std::remove(previous->gameObjects.begin(), previous->gameObjects.end(), object),
            previous->gameObjects.end());
    gameObjects.push_back(object);
    object->attachTarget = this;
    object->AttachTo(this);
}

void CGameScreen::UnregisterGameObject(CGameObjectBase* object)
{
    // The pointer is followed only after it was found in the list, so null or an unlisted object
    // changes nothing. An object listed twice keeps attachTarget after the first call and loses it
    // with the second.
    auto it = std::find(gameObjects.begin(), gameObjects.end(), object);
    if (it == gameObjects.end())
        return;
    gameObjects.erase(it);
    if (std::find(gameObjects.begin(), gameObjects.end(), object) == gameObjects.end() &&
        object->attachTarget == this)
        object->attachTarget = nullptr;
}

CGameObjectBase* CGameScreen::GetObject(const std::string& objectName) const
{
    for (CGameObjectBase* object : gameObjects)
        if (object->GetName() == objectName)
            return object;
    return nullptr;
}

bool CGameScreen::HasObject(const std::string& objectName) const
{
    return GetObject(objectName) != nullptr;
}

CGameObjectBase* CGameScreen::CreateObject(const std::string& objectName, CAnimation* animation, float x,
                                           float y, float z, float angleDegrees, float scaleX, float scaleY)
{
    OrvexFramework::CEngineContext* context = OrvexFramework::CEngineContext::GetCurrent();
    std::shared_ptr<CFactoryBase> factory = context ? context->GetFactory() : nullptr;
    if (!factory)
    {
        CHtmlLog::GetInstance().Error("CreateObject: there is no game-object factory for " + objectName +
                                      ".");
        // The caller has handed the animation over, so it is freed here when no object can take
        // it.
        delete animation;
        return nullptr;
    }
    // The object works in radians: 90 degrees become about 1.5708.
    CGameObjectBase* object =
        factory->Create(objectName, animation, x, y, z, angleDegrees * kPi / 180.0f, scaleX, scaleY);
    // A null from the factory is ignored here and returned to the caller as it is.
    RegisterGameObject(object);
    return object;
}

void CGameScreen::RemoveObject(const std::string& objectName)
{
    if (CGameObjectBase* object = GetObject(objectName))
        UnregisterGameObject(object);
}

void CGameScreen::DeleteObject(const std::string& objectName)
{
    if (CGameObjectBase* object = GetObject(objectName))
    {
        // Drops one listing; if the object is listed again, its destructor removes the rest.
        UnregisterGameObject(object);
        object->Destroy();
    }
}

bool RegisterGameScreenScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CScreenEx>(
            L, "CGameScreen is not registered: CScreenEx is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CGameScreen, CScreenEx>("CGameScreen")
                  .def("GetObject", &CGameScreen::GetObject)
                  .def("CreateObject", &CGameScreen::CreateObject)
                  .def("HasObject", &CGameScreen::HasObject)
                  .def("DeleteObject", &CGameScreen::DeleteObject)
                  .def("RemoveObject", &CGameScreen::RemoveObject)
                  .def("UnregisterGameObject", &CGameScreen::UnregisterGameObject)
                  .def("RegisterGameObject", &CGameScreen::RegisterGameObject)];
    return true;
}

} // namespace Corvane
