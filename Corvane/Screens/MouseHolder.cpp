/*
 * Ties an entity's position to the mouse cursor in both directions. Update copies the cursor into
 * x and y, while a move from elsewhere reaches OnMove, which sends x and y to the cursor and the
 * engine. followMoves tells the two apart. GetInstance makes the single holder on demand, and its
 * destructor clears the pointer.
 */
#include "Corvane/Screens/MouseHolder.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "platform/hge/hge.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{
CMouseHolder* instance = nullptr;
}

CMouseHolder* CMouseHolder::GetInstance()
{
    if (!instance)
    {
        instance = new CMouseHolder;
        if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
            manager->AddEntity(instance);
    }
    return instance;
}

CMouseHolder::CMouseHolder()
{
    SetVisible(false);
}

CMouseHolder::~CMouseHolder()
{
    // The entity manager deletes the holder; a later request makes a new one.
    if (instance == this)
        instance = nullptr;
}

void CMouseHolder::Update(float)
{
    // With the flag left on, OnMove would write the position just read back to the cursor on every
    // update.
    followMoves = false;
    HGE* hge = engine ? engine->GetHge() : nullptr;
    if (hge)
    {
        float mx = 0.0f;
        float my = 0.0f;
        hge->Input_GetMousePos(&mx, &my);
        x = mx;
        y = my;
    }
    OnMove();
    followMoves = true;
}

void CMouseHolder::OnMove()
{
    if (!followMoves || !engine)
        return;
    if (HGE* hge = engine->GetHge())
    {
        // The cursor is moved only while the application is active; the engine's coordinates below
        // follow either way.
        if (hge->System_IsActive())
            hge->Input_SetMousePos(x, y);
    }
    engine->mouseX = x;
    engine->mouseY = y;
}

bool RegisterMouseHolderScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "CMouseHolder is not registered: its base CEntity is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CMouseHolder, OrvexFramework::CEntity>("CMouseHolder")];
    return true;
}

} // namespace Corvane
