/*
 * Looks up textures, animations and sprites by the names a resource script gives them, both
 * directly and through sprite, animation and particle entities. The fixture writes a small script,
 * installs the fake as the global engine and then builds an engine object with a resource manager
 * for that script; the lookups find that engine by themselves. The tests check what a found name
 * yields, who owns the result, and what is logged when a name finds nothing.
 */
#include "Corvane/Graphics/ResourceScriptTexture.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/AnimEntity.h"
#include "Corvane/Graphics/ParticleSystemEntity.h"
#include "Corvane/Graphics/SpriteEntity.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/helpers/hgeAnimation.h"
#include "platform/helpers/hgeResourceManager.h"
#include "platform/os/Path.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Corvane;
using testing_support::FakeHge;
using testing_support::TempFolder;

namespace
{

class ResourceScriptTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&hge);
        hge.anyPicture = FakeHge::MakePicture(64, 16, 0xFFFFFFFF);
        const std::string picture = folder.Write("pics/strip.png");
        // "strip" and "walk" can be made: the 64 x 16 picture holds four frames of 16 x 16. "gone"
        // names a picture that was not written, so "broken" is known to the script but its texture
        // cannot be loaded.
        const std::string script =
            folder.Write("main.res", "Texture strip\n{\n filename=" + picture +
                                         "\n}\n"
                                         "Animation walk\n{\n texture=strip\n"
                                         " rect=0,0,16,16\n frames=4\n fps=8\n"
                                         " color=80FF0000\n}\n"
                                         "Texture gone\n{\n filename=pics/gone.png\n}\n"
                                         "Sprite broken\n{\n texture=gone\n}\n");
        engine = std::make_unique<OrvexFramework::CEngine>();
        engine->resourceManager = new hgeResourceManager(script.c_str());
    }
    void TearDown() override
    {
        // The engine goes first, while the override still leads to the fake; TearDown runs before
        // the members are destroyed.
        engine.reset();
        hgeOverrideForTesting(nullptr);
    }

    FakeHge hge;
    TempFolder folder;
    std::unique_ptr<OrvexFramework::CEngine> engine;
};

TEST_F(ResourceScriptTextureTest, SpritesAndAnimationsByResourceName)
{
    EXPECT_NE(GetResourceScriptTexture("strip", "test"), 0u);
    EXPECT_EQ(GetResourceScriptAnimation("nothing", "test"), nullptr);

    OrvexFramework::CSpriteEntity sprite;
    sprite.SetSprite("strip"); // the whole picture, hot spot at its centre
    ASSERT_NE(sprite.GetSprite(), nullptr);
    EXPECT_EQ(sprite.GetSprite()->GetWidth(), 64.0f);
    float hx, hy;
    sprite.GetSprite()->GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 32.0f);
    EXPECT_EQ(hy, 8.0f);

    OrvexFramework::CAnimEntity anim;
    anim.SetAnimRef("walk");
    ASSERT_NE(anim.GetAnimation(), nullptr);
    // The entity borrows the resource manager's own animation, so the pointers are equal and the
    // entity must not delete it. The draw colour comes from the script's `color` line.
    EXPECT_EQ(anim.GetAnimation(), GetResourceScriptAnimation("walk", "test"));
    EXPECT_FALSE(anim.OwnsAnimation());
    EXPECT_EQ(anim.GetDrawColor(), 0x80FF0000u);
    EXPECT_EQ(anim.GetAnimation()->GetFrames(), 4);
    anim.SetAnimRef("no such animation"); // keeps the one it has
    EXPECT_EQ(anim.GetAnimation(), GetResourceScriptAnimation("walk", "test"));

    anim.SetAnimation("strip", 4, 8.0f, 0, 0, 16, 16); // owned, over the resource texture
    EXPECT_TRUE(anim.OwnsAnimation());
    // The entity owns the animation it built, but the texture under it is still the one shared
    // through the script.
    EXPECT_EQ(anim.GetAnimation()->GetTexture(), GetResourceScriptTexture("strip", "test"));
}

// Every lookup by name that finds nothing leaves one line in each log, naming
// the name as spelt, the resource script it was looked for in and who asked;
// asking again adds nothing. A resource the script has but cannot make was
// logged by the resource manager when it failed, and is not told again.
TEST_F(ResourceScriptTextureTest, NamesThatFindNothingAreToldOnceInBothLogs)
{
    Corvane::CHtmlLog& log = Corvane::CHtmlLog::GetInstance();
    // The log is shared by the whole process, so its path is remembered here and put back at the
    // end if there was one.
    const std::string previous = log.GetPath();
    log.SetPath(folder.Path() + "/Log.html");
    const std::string script = folder.Path() + "/main.res";
    const std::string particles = folder.Write("effect.psi", std::string(128, '\0'));
    struct Case
    {
        const char* what;
        std::function<void()> lookup;
        std::string told; // "" for nothing
    };
    // The lookups below capture these objects by reference, so they are declared before the table
    // and outlive it. `effects` takes ownership of the particle systems the lookups create.
    OrvexFramework::CSpriteEntity sprite;
    OrvexFramework::CAnimEntity anim;
    std::vector<std::unique_ptr<CParticleSystemEntity>> effects;
    const Case cases[] = {
        {"a texture name that is no resource and no file", [&] { sprite.SetSprite("strp"); },
         "SetSprite: no texture named strp in " + script + " and no file of that name"},
        {"a missing picture file", [&] { sprite.SetSprite("data/Textures/ui/wrng.png"); },
         "SetSprite: no texture named data/Textures/ui/wrng.png in " + script + " and no file of that name"},
        {"an animation reference", [&] { anim.SetAnimRef("NoSuchAnim"); },
         "SetAnimRef: no animation named NoSuchAnim in " + script},
        {"a particle sprite", [&] { effects.emplace_back(CreateParticleSystemEntity(particles, "Sprey")); },
         "Particle system " + particles + ": no sprite named Sprey in " + script},
        {"a sprite the script has, whose texture is gone",
         [&] { effects.emplace_back(CreateParticleSystemEntity(particles, "broken")); }, ""},
        {"an empty name", [&] { anim.SetAnimRef(""); }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int time = 0; time < 2; ++time)
        {
            // Emptied before each lookup, so the lines checked below come from that lookup alone.
            // The HTML file is not emptied and keeps growing.
            hge.logLines.clear();
            c.lookup();
            std::string html;
            ASSERT_TRUE(platform::os::ReadFile(folder.Path() + "/Log.html", html));
            // Silence is expected on a repeat and where `told` is empty. Other log lines may still
            // appear, such as the resource manager's own report about "broken", so the check looks
            // just for the " named " wording of these messages.
            if (c.told.empty() || time > 0)
            {
                for (const std::string& line : hge.logLines)
                    EXPECT_EQ(line.find(" named "), std::string::npos) << line;
                continue;
            }
            EXPECT_EQ(hge.logLines, std::vector<std::string>{c.told});
            size_t rows = 0;
            for (size_t at = html.find(c.told); at != std::string::npos; at = html.find(c.told, at + 1))
                ++rows;
            EXPECT_EQ(rows, 1u) << html;
        }
    }
    if (!previous.empty())
        log.SetPath(previous);
}

// A plain test without the fixture, so no engine object is made here: lookups must answer with 0
// or null instead of reaching for a resource manager.
TEST(ResourceScriptTextureNoEngineTest, NothingWithoutAnEngine)
{
    EXPECT_EQ(GetResourceScriptTexture("strip", "test"), 0u);
    EXPECT_EQ(GetResourceScriptAnimation("walk", "test"), nullptr);
    EXPECT_EQ(GetResourceScriptSprite("walk", "test"), nullptr);
}

} // namespace
