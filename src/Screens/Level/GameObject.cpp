#include "Screens/Level/GameObject.h"

#include "Corvane/Core/CHtmlLog.h"
#include "Corvane/Core/ScriptManager.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

CGameObject::CGameObject(const std::string& name, Corvane::CAnimation* animation, float x, float y, float z,
                         float angle, float scaleX, float scaleY)
    : Corvane::CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY)
{
}

CGameObject::~CGameObject() = default;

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
    if (!luabind::detail::class_registry::get_registry(L)->find_class(
            luabind::type_id(typeid(Corvane::CGameObjectBase))))
    {
        Corvane::CHtmlLog::GetInstance().Error(
            "CGameObject is not registered: CGameObjectBase is not registered yet.");
        return false;
    }
    using namespace luabind;
    module(L)[class_<CGameObject, Corvane::CGameObjectBase>("CGameObject")];
    return true;
}
