/*
 * Checks how a game screen makes, lists, finds and lets go of its objects. Being listed, being
 * attached to the screen and being alive are separate states, and the tests change one at a time
 * to see what happens to the others. The fixture gives the application a factory, which
 * CreateObject needs, and runs a frame so that the screen has joined the manager before a test
 * starts. Deletion happens in a later world.Frame, so checks on a destroyed object come before
 * that call.
 */
#include "Corvane/Screens/GameScreen.h"

#include "Corvane/Core/FactoryBase.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Runtime/Application.h"
#include "Corvane/Screens/GameObjectBase.h"
#include "tests/support/ScreenWorld.h"

#include <gtest/gtest.h>

namespace
{

using Corvane::CGameObjectBase;
using Corvane::CGameScreen;

// Makes plain game objects and passes its arguments on unchanged, so a test sees exactly the
// values CreateObject handed over.
class PlainFactory : public Corvane::CFactoryBase
{
public:
    CGameObjectBase* Create(const std::string& name, Corvane::CAnimation* animation, float x, float y,
                            float z, float angle, float hscale, float vscale) override
    {
        return new CGameObjectBase(name, animation, x, y, z, angle, hscale, vscale);
    }
};

class GameScreenTest : public ::testing::Test
{
protected:
    GameScreenTest()
    {
        // Runs after the members are built, so the screen exists before there is a factory.
        static_cast<Corvane::CApplication&>(*world.engine).SetFactory(new PlainFactory);
        world.Frame(0.0f);
    }
    CGameObjectBase* Object(const std::string& name)
    {
        // No texture and an empty frame are enough here, since listing works by name and pointer.
        return new CGameObjectBase(name, new Corvane::CAnimation(Corvane::CTextureHandle(), 1, 0, 0, 0, 0, 0),
                                   0, 0, 0, 0, 1, 1);
    }
    std::vector<CGameObjectBase*> Listed() const { return screen->GetObjects(); }

    testing_support::ScreenWorld world{"GameScreenTest", true};
    // Declared after world, so the entity manager exists when the screen is made.
    CGameScreen* screen = new CGameScreen("level");
};

TEST_F(GameScreenTest, CreateObjectGoesThroughTheFactoryWithTheAngleInRadians)
{
    CGameObjectBase* o = screen->CreateObject(
        "key", new Corvane::CAnimation(Corvane::CTextureHandle(), 1, 0, 0, 0, 0, 0), 1, 2, 3, 180, 1, 1);
    ASSERT_NE(o, nullptr);
    // The screen takes degrees and the factory gets radians: 180 becomes pi.
    EXPECT_FLOAT_EQ(o->GetAngle(), 3.1415927f);
    // CreateObject also attaches and lists the object, with no separate registration.
    EXPECT_EQ(o->GetParent(), screen);
    EXPECT_EQ(o->GetOwningScreen(), screen);
    EXPECT_EQ(Listed(), (std::vector<CGameObjectBase*>{o}));
    EXPECT_EQ(screen->GetObject("key"), o);
}

TEST_F(GameScreenTest, WithoutAFactoryNothingIsMade)
{
    static_cast<Corvane::CApplication&>(*world.engine).SetFactory(nullptr);
    EXPECT_EQ(screen->CreateObject("key",
                                   new Corvane::CAnimation(Corvane::CTextureHandle(), 1, 0, 0, 0, 0, 0), 0, 0,
                                   0, 0, 1, 1),
              nullptr);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(GameScreenTest, RegisteringTwiceListsTwiceAndUnregisteringTakesOneAtATime)
{
    CGameObjectBase* o = Object("cup");
    screen->RegisterGameObject(o);
    screen->RegisterGameObject(o);
    EXPECT_EQ(Listed().size(), 2u);
    screen->UnregisterGameObject(o);
    EXPECT_EQ(Listed().size(), 1u);
    // The owner is cleared only when the last listing goes, so the count of listings matters, not
    // the first removal.
    EXPECT_EQ(o->GetOwningScreen(), screen); // still listed once
    screen->UnregisterGameObject(o);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(o->GetOwningScreen(), nullptr);
    EXPECT_EQ(o->GetParent(), screen); // stays attached
    screen->UnregisterGameObject(o);   // not listed: nothing
}

TEST_F(GameScreenTest, RemoveKeepsTheObjectInTheSceneAndDeleteDestroysIt)
{
    CGameObjectBase* cup = Object("cup");
    CGameObjectBase* pen = Object("pen");
    screen->RegisterGameObject(cup);
    screen->RegisterGameObject(pen);
    // The objects must join the manager before they can be in the render list checked below.
    world.Frame(0.0f);
    screen->RemoveObject("cup");
    EXPECT_FALSE(screen->HasObject("cup"));
    EXPECT_TRUE(cup->IsAlive());
    // Removing takes away the listing only; the object is still drawn.
    EXPECT_TRUE(cup->IsInRenderList());
    screen->DeleteObject("pen");
    EXPECT_FALSE(screen->HasObject("pen"));
    // Destroyed but not yet deleted, as no frame has run since, so the pointer can still be read.
    EXPECT_FALSE(pen->IsAlive());
    // Unknown names: nothing.
    EXPECT_EQ(screen->GetObject("none"), nullptr);
    screen->RemoveObject("none");
    screen->DeleteObject("none");
}

TEST_F(GameScreenTest, AnObjectDeletedFirstLeavesNoListingBehind)
{
    CGameObjectBase* o = Object("cup");
    screen->RegisterGameObject(o);
    screen->RegisterGameObject(o);
    world.Frame(0.0f); // joins
    // Detached so that it goes alone and not as a child of the screen. Both listings must vanish
    // with it, or the screen would keep pointers to a deleted object.
    o->Detach();
    o->Destroy();
    world.Frame(0.0f);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(GameScreenTest, TheScreenAndItsObjectsGoTogether)
{
    CGameObjectBase* o = Object("cup");
    screen->RegisterGameObject(o);
    world.Frame(0.0f); // joins
    screen->Destroy();
    world.Frame(0.0f); // both deleted in one pass, in either order
    EXPECT_TRUE(world.manager->GetEntities().empty());
}

TEST_F(GameScreenTest, AnObjectMovedToAnotherScreenLeavesTheFirstList)
{
    auto* inventory = new CGameScreen("inventory");
    CGameObjectBase* o = Object("key");
    screen->RegisterGameObject(o);
    // An object has one owner: registering it here takes it off the first list and changes its
    // parent.
    inventory->RegisterGameObject(o);
    EXPECT_FALSE(screen->HasObject("key"));
    EXPECT_TRUE(inventory->HasObject("key"));
    EXPECT_EQ(o->GetOwningScreen(), inventory);
    EXPECT_EQ(o->GetParent(), inventory);
    world.Frame(0.0f);
    // Its deletion must leave neither screen with a listing.
    o->Destroy();
    world.Frame(0.0f);
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(inventory->GetObjects().empty());
}

TEST_F(GameScreenTest, ScriptsManageTheObjects)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    CGameObjectBase* o = Object("cup");
    // RemoveObject runs after the name has been read, so the last HasObject shows false while the
    // object itself lives on.
    scripts.RunString("function Fixture(s, o) s:RegisterGameObject(o) local found = s:HasObject('cup') "
                      "local name = s:GetObject('cup'):GetName() s:RemoveObject('cup') "
                      "return tostring(found) .. ',' .. name .. ',' .. tostring(s:HasObject('cup')) end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", screen, o), "true,cup,false");
    scripts.RunString("Fixture = nil");
}

} // namespace
