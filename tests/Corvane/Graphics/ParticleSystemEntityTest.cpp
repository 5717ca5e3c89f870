/*
 * Builds particle files in memory, loads them into entities and checks both the HGE particle
 * system inside and the calls that reach a fake engine. Make turns a field record into a loaded
 * entity drawn with the fixture's one sprite; the tests then run Update or Render and read ages,
 * particles, quads and clip rectangles. The first Update only starts the emitter, so a test that
 * needs live particles calls Update twice. The fake has to be installed before the sprite is
 * created and removed after it.
 */
#include "Corvane/Graphics/ParticleSystemEntity.h"

#include "Corvane/Core/EntityManager.h"
#include "platform/helpers/hgeParticleSystem.h"
#include "tests/support/FakeHge.h"
#include "tests/support/ScriptClassCheck.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Corvane::CParticleSystemEntity;
using testing_support::FakeHge;
using testing_support::TempFolder;

namespace
{

// The 128-byte little-endian record of a particle-system file.
struct SFileFields
{
    // Particles per second: an Update of 0.05 creates 200 * 0.05 = 10 of them, so one short step
    // already gives live ones.
    int32_t emission = 200;
    // With -1 the emitter runs without end.
    float lifetime = -1.0f;
    // Equal bounds take out the randomness, and five seconds outlast the few tenths a test
    // simulates, so no particle dies during one.
    float lifeMin = 5.0f, lifeMax = 5.0f;
    float direction = 0.0f, spread = 0.0f;
    float speed = 100.0f;
    float alpha = 1.0f;
};

// Follows the field order of HGE's particle info: 4 skipped bytes, the emission, five floats up to
// offset 28, 4 skipped bytes, then 14 and 10 floats, ending at 32 + 56 + 40 = 128. The put helper
// does not check the end, so an extra value would write past the string.
std::string ParticleFile(const SFileFields& f)
{
    std::string bytes(128, '\0');
    size_t at = 4; // the sprite slot
    auto put = [&](const void* p, size_t n)
    {
        std::memcpy(&bytes[at], p, n);
        at += n;
    };
    auto putFloat = [&](float v) { put(&v, 4); };
    put(&f.emission, 4);
    for (float v : {f.lifetime, f.lifeMin, f.lifeMax, f.direction, f.spread})
        putFloat(v);
    at += 4; // bRelative and its padding
    // Minimum and maximum speed are equal, gravity and accelerations are zero and the size is
    // constant, so a particle flies straight at an even speed.
    for (float v : {f.speed, f.speed, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 0.f})
        putFloat(v);
    // Start and end colour match, so alpha does not change with a particle's age; the last two
    // zeros turn off the random colour and alpha variation.
    for (float v : {1.f, 1.f, 1.f, f.alpha, 1.f, 1.f, 1.f, f.alpha, 0.f, 0.f})
        putFloat(v);
    return bytes;
}

class ParticleSystemEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&hge);
        sprite = std::make_unique<hgeSprite>(0, 0, 0, 4, 4); // draws through the fake
    }
    void TearDown() override
    {
        // The sprite goes while the fake is still installed. Entities local to a test body are
        // already destroyed here, so none outlives the sprite it was given.
        sprite.reset();
        hgeOverrideForTesting(nullptr);
    }

    // The counter gives each call its own file name, p1.psi then p2.psi, so one test can load
    // several setups. The check is an EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    std::unique_ptr<CParticleSystemEntity> Make(const SFileFields& fields)
    {
        const std::string path = folder.Write("p" + std::to_string(++files) + ".psi", ParticleFile(fields));
        auto e = std::make_unique<CParticleSystemEntity>();
        EXPECT_TRUE(e->Load(path, sprite.get()));
        return e;
    }

    FakeHge hge;
    TempFolder folder;
    int files = 0;
    std::unique_ptr<hgeSprite> sprite;
};

// The age shows the state: -2 is stopped, -1 runs endlessly, and from 0 up it is the running time
// of a limited emitter.
TEST_F(ParticleSystemEntityTest, FirstUpdateStartsTheEmitter)
{
    SFileFields endless;
    auto a = Make(endless);
    EXPECT_EQ(a->GetParticleSystem()->GetAge(), -2.0f);
    a->Update(0.1f); // starts it; nothing else this frame
    EXPECT_EQ(a->GetParticleSystem()->GetAge(), -1.0f);
    EXPECT_EQ(a->GetParticleSystem()->GetParticlesAlive(), 0);
    a->Update(0.1f);
    EXPECT_GT(a->GetParticleSystem()->GetParticlesAlive(), 0);

    SFileFields timed;
    timed.lifetime = 2.0f;
    auto b = Make(timed);
    b->Update(0.1f);
    EXPECT_EQ(b->GetParticleSystem()->GetAge(), 0.0f);

    auto c = Make(endless);
    c->SetGeneration(false); // before the first update: stays off
    c->Update(0.1f);
    c->Update(0.1f);
    EXPECT_EQ(c->GetParticleSystem()->GetAge(), -2.0f);
    EXPECT_EQ(c->GetParticleSystem()->GetParticlesAlive(), 0);
}

// Stopping ends the emission but not the particles. None expires this early, so the count must
// stay equal and index 0 is the same particle in both readings.
TEST_F(ParticleSystemEntityTest, StoppedEmitterLetsLiveParticlesFlyOn)
{
    auto e = Make(SFileFields{});
    e->Update(0.1f);
    e->Update(0.1f);
    const int alive = e->GetParticleSystem()->GetParticlesAlive();
    ASSERT_GT(alive, 0);
    const float y = e->GetParticleSystem()->GetParticle(0)->vecLocation.y;
    e->SetGeneration(false);
    e->Update(0.1f);
    EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), alive);
    EXPECT_LT(e->GetParticleSystem()->GetParticle(0)->vecLocation.y, y); // direction 0 is up
}

// The entity's angle counts only while Update runs. If it stayed in the stored direction, each
// further Update would turn the emission again. With zero spread the velocity has one exact angle
// to compare with.
TEST_F(ParticleSystemEntityTest, EntityAngleTurnsTheEmissionForTheUpdateOnly)
{
    SFileFields fields;
    fields.direction = 0.3f;
    auto e = Make(fields);
    e->AffectedByEntityAngle(true);
    e->SetAngle(1.5707964f);
    e->Update(0.0f);
    e->Update(0.05f);
    ASSERT_GT(e->GetParticleSystem()->GetParticlesAlive(), 0);
    const hgeVector v = e->GetParticleSystem()->GetParticle(0)->vecVelocity;
    const float expected = 0.3f + 1.5707964f - 1.5707964f; // HGE's 0 points up: angle - pi/2
    EXPECT_NEAR(std::atan2(v.y, v.x), expected, 1e-4f);
    EXPECT_EQ(e->GetParticleSystem()->info.fDirection, 0.3f);
}

// Render alone places the emitter, without an Update before it: 100 * 2 = 200 and 50 * 2 = 100.
TEST_F(ParticleSystemEntityTest, EmitterFollowsTheScaledScreenPosition)
{
    auto e = Make(SFileFields{});
    e->SetXY(100, 50);
    e->SetScale(2);
    e->Render();
    float x, y;
    e->GetParticleSystem()->GetPosition(&x, &y);
    EXPECT_EQ(x, 200.0f);
    EXPECT_EQ(y, 100.0f);
}

TEST_F(ParticleSystemEntityTest, OpacityFadesTheParticles)
{
    struct Case
    {
        bool affected;
        float opacity;
        DWORD alpha;
    };
    // Half opacity gives 0.5 * 255 = 127.5, cut to 127; when opacity does not apply, the full 255
    // remains.
    for (const Case& c : {Case{true, 0.5f, 127}, Case{false, 0.5f, 255}, Case{true, 1.0f, 255}})
    {
        auto e = Make(SFileFields{});
        e->AffectedByOpacity(c.affected);
        e->SetOpacity(c.opacity);
        e->Update(0.0f);
        e->Update(0.05f);
        // The fake is shared by the cases, so earlier quads are dropped to make quads[0] come from
        // this Render.
        hge.quads.clear();
        e->Render();
        ASSERT_FALSE(hge.quads.empty());
        EXPECT_EQ(hge.quads[0].v[0].col >> 24, c.alpha) << c.affected << " " << c.opacity;
    }
}

TEST_F(ParticleSystemEntityTest, ClipRectanglesAreSetAndSkippedWhenOutOfRange)
{
    auto e = Make(SFileFields{});
    // The third value is a width: 30.9 becomes 30, whereas a right edge would leave 30.9 - 1.5,
    // cut to 29. The second recorded call, with width 0, lifts the clip again.
    e->SetClipRect({1.5f, 2.5f, 30.9f, 40.0f});
    e->Render();
    ASSERT_EQ(hge.clips.size(), 2u);
    EXPECT_EQ(hge.clips[0].x, 1);
    EXPECT_EQ(hge.clips[0].w, 30);
    EXPECT_EQ(hge.clips[1].w, 0);
    hge.clips.clear();
    // A width of 1e20 does not fit an int, so neither the setting nor the lifting call is made.
    e->SetClipRect({0, 0, 1e20f, 10});
    e->Render();
    EXPECT_TRUE(hge.clips.empty());
}

TEST_F(ParticleSystemEntityTest, AMissingFileLeavesNoSystem)
{
    CParticleSystemEntity e;
    EXPECT_FALSE(e.Load(folder.Path() + "/none.psi", sprite.get()));
    EXPECT_EQ(e.GetParticleSystem(), nullptr);
    // Both calls must cope with the null system that the failed load leaves.
    e.Update(0.1f);
    e.Render();
    EXPECT_TRUE(hge.quads.empty());
}

TEST_F(ParticleSystemEntityTest, FactoryAndScriptClass)
{
    ASSERT_TRUE(testing_support::IsEntityScriptClassRegistered<CParticleSystemEntity>());
    // The manager is alive before the script runs, and the entity created there appears in its
    // pending list.
    OrvexFramework::CEntityManager manager;
    const std::string path = folder.Write("s.psi", ParticleFile(SFileFields{}));
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function ParticleProbe(path)\n"
                      "  local e = CreateParticleSystemEntity(path, 'no sprite')\n"
                      "  e:AffectedByOpacity(true)\n"
                      "  e:SetGeneration(false)\n"
                      "  return e\n"
                      "end\n");
    auto* e = scripts.CallFunction<CParticleSystemEntity*>("ParticleProbe", path);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->GetParticleSystem(), nullptr);
    EXPECT_EQ(e->GetParticleSystem()->GetAge(), -2.0f);
    EXPECT_EQ(manager.GetPendingEntities().size(), 1u);
}

} // namespace
