/*
 * Wraps the framework's game object and adds a list of listeners, keyed by owner, that the
 * destructor calls one by one. Updating and drawing go straight to the base class.
 */
#include "src/Screens/Level/GameObject.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

CGameObject::CGameObject(const std::string& name, Corvane::CAnimation* animation, float x, float y, float z,
                         float angle, float scaleX, float scaleY)
    : Corvane::CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY)
{
}

CGameObject::~CGameObject()
{
    // A listener may remove itself or another while it runs.
    while (!destroyListeners.empty())
    {
        DestroyListener listener = std::move(destroyListeners.back().second);
        destroyListeners.pop_back();
        if (listener)
            listener(this);
    }
}

void CGameObject::SetDestroyListener(const void* owner, DestroyListener listener)
{
    // Dropping the owner's old entry first keeps the list at one entry per owner, and the new one
    // goes to the end.
    RemoveDestroyListener(owner);
    destroyListeners.emplace_back(owner, std::move(listener));
}

void CGameObject::RemoveDestroyListener(const void* owner)
{
    for (auto i = destroyListeners.begin(); i != destroyListeners.end(); ++i)
        if (i->first == owner)
        {
            destroyListeners.erase(i);
            return;
        }
}

void CGameObject::Update(float dt)
{
    Corvane::CGameObjectBase::Update(dt);
}

void CGameObject::Render()
{
    Corvane::CGameObjectBase::Render();
}

bool RegisterGameObjectScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    // Without the base class in Lua the function gives up and returns false.
    if (!Corvane::ScriptBasesRegistered<Corvane::CGameObjectBase>(
            L, "CGameObject is not registered: CGameObjectBase is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CGameObject, Corvane::CGameObjectBase>("CGameObject")];
    return true;
}
