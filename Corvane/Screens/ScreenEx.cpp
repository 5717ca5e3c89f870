/*
 * Builds a scriptable screen on top of the fading one and reports its end to a delegate. The
 * constructor queues the screen with the entity manager, and the Create methods queue each child
 * before attaching it. Finish, ScreenDestroy and the destructor can all report the finish, and the
 * finished flag keeps that to one report. The destruction report comes after it, from the
 * destructor alone.
 */
#include "Corvane/Screens/ScreenEx.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/AnimExEntity.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Screens/ScreenExDelegate.h"

#include <algorithm>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{

// With no current manager the entity is not handed over and stays with the caller.
void Queue(OrvexFramework::CEntity* entity)
{
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
}

// An animation entity that owns the animation made for it, so the animation
// and its texture live exactly as long as something shows them, even when a
// script detaches the entity from its screen.
class CScreenAnimEntity : public CAnimExEntity
{
public:
    // Reads the first colour from the animation, so a null pointer must not be passed.
    void Adopt(CAnimation* a) { TakeAnimation(a, true, a->GetColor(0)); }
};

} // namespace

CScreenEx::CScreenEx(const std::string& screenName) : CScreenEntity(screenName)
{
    // The manager gets the pointer before a derived constructor has run. Code that makes a screen
    // must not queue it again.
    Queue(this);
}

CScreenEx::~CScreenEx()
{
    if (!finished)
    {
        finished = true;
        // A virtual call in a destructor cannot reach a derived class, so a derived screen's
        // OnFinish runs only if Finish or ScreenDestroy came earlier.
        CScreenEx::OnFinish();
        if (delegate)
            delegate->ScreenDidFinish(this);
    }
    // Tested again, since the reaction to the finish may have cleared the delegate.
    if (delegate)
        delegate->ScreenDidDestroy(this);
    // Drops the pointers only; the animations belong to the entities that show them.
    createdAnimations.clear();
}

void CScreenEx::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (!timer.IsPaused())
        timer.Update(dt);
}

void CScreenEx::Show()
{
    // Comes first so that children attached by OnShow are among those ScreenShow starts.
    OnShow();
    ScreenShow();
}

void CScreenEx::ScreenDestroy()
{
    // The fade-out is set up before the finish is reported, so IsDestroy is already true when the
    // delegate reacts. A second call starts the fade-out again but reports nothing more.
    CScreenEntity::ScreenDestroy();
    FinishStep();
    // Children attached by the delegate's reaction are stopped as well.
    StopChildren();
}

void CScreenEx::Finish()
{
    FinishStep();
}

void CScreenEx::FinishStep()
{
    if (finished)
        return;
    // Set before the hooks run: a hook that calls Finish again returns at once instead of
    // recursing.
    finished = true;
    OnFinish();
    if (delegate)
        delegate->ScreenDidFinish(this);
}

void CScreenEx::StopChildren()
{
    const std::vector<OrvexFramework::CEntity*> children = GetChildren();
    for (OrvexFramework::CEntity* child : children)
        child->Stop();
}

CAnimExEntity* CScreenEx::CreateAnimation(const std::string& textureName)
{
    CAnimation* a = CreateAnimationByTextureName(textureName);
    auto* e = new CScreenAnimEntity;
    Queue(e);
    e->Adopt(a);
    e->AttachTo(this);
    // An entity may be deleted before its screen, so an entry here can outlive its animation and
    // must not be dereferenced.
    createdAnimations.push_back(a);
    return e;
}

CAnimExEntity* CScreenEx::CreateAnimationByRef(const std::string& resourceName)
{
    // A plain entity will do because the animation is copied into it. If the resource is not
    // found, the child is still attached and returned, without an animation set.
    auto* e = new CAnimExEntity;
    Queue(e);
    // Its own copy of the resource script's animation.
    if (hgeAnimation* shared = GetResourceScriptAnimation(resourceName, "CreateAnimationByRef"))
        e->SetAnimation(*shared);
    e->AttachTo(this);
    return e;
}

void CScreenEx::AttachElement(OrvexFramework::CEntity* entity)
{
    if (!entity)
        return;
    // An entity the manager owns already is only attached: handing it over a
    // second time would have it deleted twice.
    OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent();
    // Both lists are searched because an entity queued a moment ago may still be pending. Without
    // a manager the entity counts as not owned, Queue does nothing, and it is just attached.
    const bool owned =
        manager && (std::find(manager->GetEntities().begin(), manager->GetEntities().end(), entity) !=
                        manager->GetEntities().end() ||
                    std::find(manager->GetPendingEntities().begin(), manager->GetPendingEntities().end(),
                              entity) != manager->GetPendingEntities().end());
    if (!owned)
        Queue(entity);
    entity->AttachTo(this);
}

void CScreenEx::OnButtonMouseEnter(const std::string& buttonName)
{
    // The script gets the button's name but not the screen, so equal names on two screens look the
    // same to it.
    CScriptManager::GetInstance().CallFunction("ScreenButtonMouseEnter", buttonName);
}

void CScreenEx::OnButtonMouseLeave(const std::string& buttonName)
{
    CScriptManager::GetInstance().CallFunction("ScreenButtonMouseLeave", buttonName);
}

CScreenEx* CreateScreen()
{
    // No Queue here, because the constructor has done it.
    return new CScreenEx("");
}

bool RegisterScreenExScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CScreenEntity>(
            L, "CScreenEx is not registered: its base ScreenEntity is not registered yet."))
        return false;
    using namespace luabind;
    using OrvexFramework::CButtonListener;
    using OrvexFramework::CListboxListener;
    // The listener classes come before CScreenEx because luabind needs a base registered before
    // the class that names it.
    module(L)[def("CreateScreen", &CreateScreen), class_<CButtonListener>("ButtonListener"),
              class_<CListboxListener>("ListboxListener"),
              class_<CScreenEx, bases<CScreenEntity, CButtonListener, CListboxListener>>("CScreenEx")
                  .def("GetTimer", &CScreenEx::GetTimer)
                  .def("CreateAnimation", &CScreenEx::CreateAnimation)
                  .def("CreateAnimationByRef", &CScreenEx::CreateAnimationByRef)
                  .def("Finish", &CScreenEx::Finish)
                  .def("AttachElement", &CScreenEx::AttachElement)];
    return true;
}

} // namespace Corvane
