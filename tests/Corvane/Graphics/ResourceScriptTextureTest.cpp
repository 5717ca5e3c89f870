#include "Corvane/Graphics/ResourceScriptTexture.h"

#include "Corvane/Graphics/AnimEntity.h"
#include "Corvane/Graphics/SpriteEntity.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/helpers/hgeAnimation.h"
#include "platform/helpers/hgeResourceManager.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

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
        const std::string script = folder.Write("main.res", "Texture strip\n{\n filename=" + picture +
                                                                "\n}\n"
                                                                "Animation walk\n{\n texture=strip\n"
                                                                " rect=0,0,16,16\n frames=4\n fps=8\n"
                                                                " color=80FF0000\n}\n");
        engine = std::make_unique<OrvexFramework::CEngine>();
        engine->resourceManager = new hgeResourceManager(script.c_str());
    }
    void TearDown() override
    {
        engine.reset();
        hgeOverrideForTesting(nullptr);
    }

    FakeHge hge;
    TempFolder folder;
    std::unique_ptr<OrvexFramework::CEngine> engine;
};

TEST_F(ResourceScriptTextureTest, SpritesAndAnimationsByResourceName)
{
    EXPECT_NE(GetResourceScriptTexture("strip"), 0u);
    EXPECT_EQ(GetResourceScriptAnimation("nothing"), nullptr);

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
    EXPECT_EQ(anim.GetAnimation(), GetResourceScriptAnimation("walk"));
    EXPECT_FALSE(anim.OwnsAnimation());
    EXPECT_EQ(anim.GetDrawColor(), 0x80FF0000u);
    EXPECT_EQ(anim.GetAnimation()->GetFrames(), 4);
    anim.SetAnimRef("no such animation"); // keeps the one it has
    EXPECT_EQ(anim.GetAnimation(), GetResourceScriptAnimation("walk"));

    anim.SetAnimation("strip", 4, 8.0f, 0, 0, 16, 16); // owned, over the resource texture
    EXPECT_TRUE(anim.OwnsAnimation());
    EXPECT_EQ(anim.GetAnimation()->GetTexture(), GetResourceScriptTexture("strip"));
}

TEST(ResourceScriptTextureNoEngineTest, NothingWithoutAnEngine)
{
    EXPECT_EQ(GetResourceScriptTexture("strip"), 0u);
    EXPECT_EQ(GetResourceScriptAnimation("walk"), nullptr);
    EXPECT_EQ(GetResourceScriptSprite("walk"), nullptr);
}

} // namespace
