/*
 * Builds game objects from small generated pictures and checks their drawing, clipping, animation
 * copies, texel-exact intersection and the particle effect each can carry. The pictures are given
 * to the fake engine under the same paths that the fixture's resource cache loads from. Objects
 * are made with new and left to the world's entity manager; no test deletes one directly. Destroy
 * only marks an entity, and the next world.Frame deletes it, so the effect tests alternate the two
 * to control what goes in which pass.
 */
#include "Corvane/Screens/GameObjectBase.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/ParticleSystemEntity.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "tests/support/ScreenWorld.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Corvane::CAnimation;
using Corvane::CGameObjectBase;
using testing_support::FakeHge;

class GameObjectBaseTest : public ::testing::Test
{
protected:
    GameObjectBaseTest()
    {
        // Code that asks for the shared instance now gets the cache that Anim loads from.
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        // 8 x 8 pictures: opaque, half alpha, transparent, and opaque in the left half only.
        AddPicture("opaque", [](int, int) { return 0xFF000000u; });
        // Alpha 0x80 is 128, a value that the threshold cases place just at and just above the
        // limit.
        AddPicture("half", [](int, int) { return 0x80000000u; });
        // White with no alpha: only the alpha may decide whether a texel counts.
        AddPicture("clear", [](int, int) { return 0x00FFFFFFu; });
        // Columns 0 to 3 are opaque and 4 to 7 are empty, so the box is wider than what can be
        // hit.
        AddPicture("left", [](int c, int) { return c < 4 ? 0xFF000000u : 0u; });
    }
    ~GameObjectBaseTest() override
    {
        // Members are destroyed in reverse order, so cache would go before world and the objects
        // it holds. Resetting the manager first lets the objects go while the cache is alive and
        // still installed.
        world.manager.reset(); // the objects give their textures back to the cache
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
    }

    template <class F>
    void AddPicture(const std::string& name, F texel)
    {
        const std::string path = folder.Write(name + ".png");
        FakeHge::FakeTexture t = FakeHge::MakePicture(8, 8);
        // Rows lie createdWidth texels apart, so the index stays right even if the created texture
        // is wider than the picture.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                t.pixels[size_t(r) * size_t(t.createdWidth) + size_t(c)] = texel(c, r);
        world.hge.pictures[path] = t;
    }
    // An animation over the whole picture, hot spot at the top-left corner.
    CAnimation* Anim(const std::string& picture, float fps = 0.0f)
    {
        auto* a =
            new CAnimation(cache.GetTexture(folder.Path() + "/" + picture + ".png"), 1, fps, 0, 0, 8, 8);
        // With the hot spot at the corner, an unrotated object at (x, y) with scale 1 covers x to
        // x + 8 and y to y + 8; the intersection cases count on this.
        a->SetHotSpot(0, 0);
        return a;
    }
    // The object takes the picture's name, lies at depth 0 and is scaled alike on both axes.
    CGameObjectBase* Make(const std::string& picture, float x, float y, float angle = 0, float scale = 1)
    {
        return new CGameObjectBase(picture, Anim(picture), x, y, 0, angle, scale, scale);
    }

    testing_support::ScreenWorld world{"GameObjectBaseTest"};
    testing_support::TempFolder folder;
    Corvane::CResourceManager cache{&world.hge};
};

TEST_F(GameObjectBaseTest, IsBuiltFromItsArguments)
{
    CAnimation* a = Anim("opaque", 10.0f);
    auto* o = new CGameObjectBase("vase", a, 3, 4, 0.5f, 1.25f, 2, 3);
    EXPECT_EQ(o->GetName(), "vase");
    EXPECT_EQ(o->GetAnimation(), a);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FLOAT_EQ(o->GetX(), 3);
    EXPECT_FLOAT_EQ(o->GetY(), 4);
    EXPECT_FLOAT_EQ(o->GetZ(), 0.5f);
    EXPECT_FLOAT_EQ(o->GetAngle(), 1.25f);
    EXPECT_FLOAT_EQ(o->GetScaleX(), 2);
    EXPECT_FLOAT_EQ(o->GetScaleY(), 3);
    EXPECT_FALSE(o->IsClippingEnabled());
    // The constructor registers the object by itself, and exactly once.
    const auto& pending = world.manager->GetPendingEntities();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), o), 1);
    EXPECT_FALSE(Make("opaque", 0, 0)->GetAnimation()->IsPlaying()); // no speed: not started
}

TEST_F(GameObjectBaseTest, StartsInvisibleWhenItsColourHasNoAlpha)
{
    struct Case
    {
        DWORD color;
        float opacity;
    };
    // Alpha only decides between shown and hidden: alpha 1 of 255 still starts at full opacity,
    // not at 1 / 255.
    for (const Case& c : std::vector<Case>{{0xFFFFFFFF, 1.0f}, {0x01FFFFFF, 1.0f}, {0x00FFFFFF, 0.0f}})
    {
        CAnimation* a = Anim("opaque");
        a->SetColor(c.color);
        auto* o = new CGameObjectBase("o", a, 0, 0, 0, 0, 1, 1);
        EXPECT_FLOAT_EQ(o->GetOpacity(), c.opacity) << std::hex << c.color;
    }
}

TEST_F(GameObjectBaseTest, DrawsWithItsScreenOpacityAndPutsTheColourBack)
{
    CGameObjectBase* o = Make("opaque", 10, 20);
    o->GetAnimation()->SetColor(0xFF336699);
    o->SetOpacity(0.5f);
    o->Render();
    ASSERT_EQ(world.hge.quads.size(), 1u);
    // The opacity scales the alpha and the fraction is dropped: 255 * 0.5 = 127.5 gives 127, or
    // 0x7F. The colour channels are unchanged.
    EXPECT_EQ(world.hge.quads[0].v[0].col, 0x7F336699u);
    EXPECT_FLOAT_EQ(world.hge.quads[0].v[0].x, 10);
    // If the dimmed colour stayed in the animation, each further Render would dim it again.
    EXPECT_EQ(o->GetAnimation()->GetColor(0), 0xFF336699u);
    o->SetOpacity(0.0f);
    o->Render();
    EXPECT_EQ(world.hge.quads.size(), 1u); // nothing drawn at opacity 0
}

TEST_F(GameObjectBaseTest, ClipsItsDrawingWhenAskedTo)
{
    CGameObjectBase* o = Make("opaque", 10, 20);
    o->SetClippingRect(1, 2, 30, 40);
    o->Render();
    // One call sets the rectangle before drawing and one lifts it afterwards, so later drawing is
    // not clipped.
    ASSERT_EQ(world.hge.clips.size(), 2u);
    EXPECT_EQ(world.hge.clips[0].x, 1);
    EXPECT_EQ(world.hge.clips[0].h, 40);
    EXPECT_EQ(world.hge.clips[1].w, 0); // back to the whole target
}

TEST_F(GameObjectBaseTest, SetAnimationTakesACopyThatKeepsTheTexture)
{
    CGameObjectBase* o = Make("opaque", 0, 0);
    std::unique_ptr<CAnimation> source(Anim("left"));
    // The object copies what it is given, so the caller keeps the source and may delete it.
    o->SetAnimation(source.get());
    // Read now, because the source is gone by the time of the comparison.
    const HTEXTURE texture = source->GetTexture();
    source.reset();
    ASSERT_NE(o->GetAnimation(), nullptr);
    EXPECT_EQ(o->GetAnimation()->GetTexture(), texture);
    EXPECT_GT(world.hge.textures.count(texture), 0u); // still loaded
    o->SetAnimation(nullptr);                         // nothing to copy: kept
    EXPECT_EQ(o->GetAnimation()->GetTexture(), texture);
}

TEST_F(GameObjectBaseTest, IntersectsOnlyWhereBothFramesHaveOpaqueTexels)
{
    // One pair of objects with the place, angle and scale of each. A texel counts when its alpha
    // is greater than the threshold, not equal to it: 0x80 counts above 0x7F but not above 0x80.
    struct Case
    {
        const char* what;
        const char* pictureA;
        float ax, ay, aAngle, aScale;
        const char* pictureB;
        float bx, by, bAngle, bScale;
        uint32_t threshold;
        bool expected;
    };
    // An eighth of a turn, 45 degrees. Three of them turn the second square by 135 degrees about
    // its corner at x = 10, so its far corner lands near 10 - 8 * 1.414 = -1.3 and it lies across
    // the first. Unrotated it would cover 10 to 18 and miss.
    const float quarter = 3.1415927f / 4;
    // Boxes that only touch do not meet: one covers 0 to 8 and the other starts at 8. Scale 3
    // stretches the first to 0 to 24, past the second at 16. For "left", the opaque parts are 0 to
    // 4 against 5 to 9 in the miss, and 0 to 4 against 3 to 7 in the hit.
    const std::vector<Case> cases = {
        {"same place", "opaque", 0, 0, 0, 1, "opaque", 0, 0, 0, 1, 0, true},
        {"touching right edge", "opaque", 0, 0, 0, 1, "opaque", 8, 0, 0, 1, 0, false},
        {"touching bottom edge", "opaque", 0, 0, 0, 1, "opaque", 0, 8, 0, 1, 0, false},
        {"one column overlap", "opaque", 0, 0, 0, 1, "opaque", 7, 0, 0, 1, 0, true},
        {"far apart", "opaque", 0, 0, 0, 1, "opaque", 100, 100, 0, 1, 0, false},
        {"rotated into it", "opaque", 0, 0, 0, 1, "opaque", 10, 0, quarter * 3, 1, 0, true},
        {"scaled into it", "opaque", 0, 0, 0, 3, "opaque", 16, 0, 0, 1, 0, true},
        {"transparent texels do not count", "clear", 0, 0, 0, 1, "opaque", 0, 0, 0, 1, 0, false},
        {"alpha at the threshold does not count", "half", 0, 0, 0, 1, "opaque", 0, 0, 0, 1, 0x80, false},
        {"alpha above the threshold counts", "half", 0, 0, 0, 1, "opaque", 0, 0, 0, 1, 0x7F, true},
        {"boxes overlap, opaque parts do not", "left", 0, 0, 0, 1, "left", 5, 0, 0, 1, 0, false},
        {"opaque parts overlap", "left", 0, 0, 0, 1, "left", 3, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGameObjectBase* a = Make(c.pictureA, c.ax, c.ay, c.aAngle, c.aScale);
        CGameObjectBase* b = Make(c.pictureB, c.bx, c.by, c.bAngle, c.bScale);
        EXPECT_EQ(Corvane::IsIntersect(a, b, c.threshold), c.expected);
        // The answer must not depend on which object comes first.
        EXPECT_EQ(Corvane::IsIntersect(b, a, c.threshold), c.expected);
    }
    EXPECT_FALSE(Corvane::IsIntersect(nullptr, Make("opaque", 0, 0), 0));
}

TEST_F(GameObjectBaseTest, AFrameReachingPastItsTextureIsReadOnlyInside)
{
    CGameObjectBase* a = Make("opaque", 0, 0);
    CGameObjectBase* b = Make("opaque", 0, 0);
    // The frame now asks for texels 4 to 43 but the texture ends at 7. The few texels inside are
    // opaque and lie over b's corner, so the objects still meet.
    a->GetAnimation()->SetTextureRect(4, 4, 40, 40); // beyond the 8 x 8 texture as created
    EXPECT_TRUE(Corvane::IsIntersect(a, b, 0));
}

TEST_F(GameObjectBaseTest, AParticleEffectSitsBesideTheObjectAndCanFollowIt)
{
    auto* parent = new Corvane::CAutoRegisterEntity;
    CGameObjectBase* o = Make("opaque", 50, 60);
    o->AttachTo(parent);
    // The file does not exist, yet the effect entity is made, which is all these tests need. The
    // last argument makes it follow the object.
    o->AddParticleSystem(folder.Path() + "/missing.psi", "NoSprite", true);
    ASSERT_TRUE(o->HasParticleSystem());
    Corvane::CParticleSystemEntity* first = o->GetParticleSystem();
    // The effect becomes a sibling of the object, not its child, so it can outlive the object or
    // go before it.
    EXPECT_EQ(first->GetParent(), parent);
    EXPECT_FLOAT_EQ(first->GetZ(), 0.001f);
    o->Update(0.016f);
    // Somewhere in the object's frame (hot spot at the corner: 0..8 to the right and down).
    EXPECT_GE(first->GetX(), 50);
    EXPECT_LE(first->GetX(), 58);
    EXPECT_GE(first->GetY(), 60);
    EXPECT_LE(first->GetY(), 68);
    EXPECT_FLOAT_EQ(first->GetZ(), 0.1f);

    o->AddParticleSystem(folder.Path() + "/missing.psi", "NoSprite", false);
    EXPECT_NE(o->GetParticleSystem(), first);
    EXPECT_TRUE(first->IsAlive()); // the first one keeps running
    // The new effect was added with following off, so it must keep this x after the object moves
    // to 500.
    const float x = o->GetParticleSystem()->GetX();
    o->SetXY(500, 500);
    o->Update(0.016f);
    EXPECT_FLOAT_EQ(o->GetParticleSystem()->GetX(), x); // not following

    Corvane::CParticleSystemEntity* second = o->GetParticleSystem();
    o->ResetParticleSystem();
    EXPECT_FALSE(o->HasParticleSystem());
    // Reading it is still possible because no frame has run since the reset, so it is marked but
    // not yet deleted.
    EXPECT_FALSE(second->IsAlive());
}

// However the effect goes (a script destroys it, or it goes with the screen
// it sits on after the object moved away), the object forgets it when it is
// deleted and never touches it again: not while following, not on a reset,
// not in its own destructor.
TEST_F(GameObjectBaseTest, ForgetsItsEffectWhenTheEffectIsDeleted)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function DestroyEffect(o) o:GetParticleSystem():Destroy() end");
    const struct
    {
        const char* way;
        bool byScript;
    } cases[] = {{"a script destroys the effect", true}, {"the effect's screen goes", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.way);
        auto* oldScreen = new Corvane::CAutoRegisterEntity;
        auto* newScreen = new Corvane::CAutoRegisterEntity;
        CGameObjectBase* o = Make("opaque", 50, 60);
        o->AttachTo(oldScreen);
        o->AddParticleSystem(folder.Path() + "/missing.psi", "NoSprite", true);
        // Lets the new entities join the manager before one of them is destroyed.
        world.Frame(0.016f);
        if (c.byScript)
        {
            scripts.CallFunction<void>("DestroyEffect", o);
        }
        else
        {
            // The effect stays under oldScreen when the object moves, so destroying that screen
            // takes the effect and spares the object.
            o->AttachTo(newScreen);
            oldScreen->Destroy();
        }
        world.Frame(0.016f); // the effect is deleted, then the object follows it
        world.Frame(0.016f);
        EXPECT_FALSE(o->HasParticleSystem());
        // With no effect left to reset this must do nothing, and a new effect can be added
        // afterwards.
        o->ResetParticleSystem();
        o->AddParticleSystem(folder.Path() + "/missing.psi", "NoSprite", true);
        world.Frame(0.016f);
        EXPECT_TRUE(o->GetParticleSystem()->IsAlive());
        newScreen->Destroy(); // the object and its new effect go in one pass
        // In the script case the object never left oldScreen, so that screen must go as well to
        // take it along. In the other case oldScreen was already deleted and must not be touched.
        if (c.byScript)
            oldScreen->Destroy();
        world.Frame(0.016f);
    }
    scripts.RunString("DestroyEffect = nil");
}

// An effect the object no longer tracks (a second one replaced it) may outlive
// the object; deleting it later must not reach back into the object.
TEST_F(GameObjectBaseTest, AnEffectItStoppedTrackingOutlivesIt)
{
    auto* parent = new Corvane::CAutoRegisterEntity;
    CGameObjectBase* o = Make("opaque", 50, 60);
    o->AttachTo(parent);
    o->AddParticleSystem(folder.Path() + "/missing.psi", "NoSprite", true);
    Corvane::CParticleSystemEntity* first = o->GetParticleSystem();
    o->AddParticleSystem(folder.Path() + "/missing.psi", "NoSprite", true);
    world.Frame(0.016f);
    o->Destroy(); // a sibling: the first effect stays
    // Two passes keep the deletions apart: the object goes in this one and the effect in a later
    // one, when the object's memory is already released.
    world.Frame(0.016f);
    EXPECT_TRUE(first->IsAlive());
    first->Destroy();
    world.Frame(0.016f);
}

TEST_F(GameObjectBaseTest, ScriptsReachTheObject)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    CGameObjectBase* a = Make("opaque", 0, 0);
    CGameObjectBase* b = Make("opaque", 4, 4);
    scripts.RunString("function Fixture(a, b) a:Update(0.1) return a:GetName() .. ',' .. "
                      "tostring(a:HasParticleSystem()) .. ',' .. tostring(IsIntersect(a, b, 0)) .. ',' .. "
                      "tostring(a:GetAnimation() ~= nil) end");
    // The objects cover 0 to 8 and 4 to 12 on both axes, so they meet.
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", a, b), "opaque,false,true,true");
    scripts.RunString("Fixture = nil");
}

} // namespace
