/*
 * Runs an animation entity against a fake engine that records drawn quads, so drawing can be
 * checked without a window. The fixture installs the fake before a test builds its entity and
 * removes it afterwards. One test gives the entity its own copy of an animation, the other a
 * pointer to one the test keeps.
 */
#include "Corvane/Graphics/AnimEntity.h"

#include "platform/helpers/hgeAnimation.h"
#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

using OrvexFramework::CAnimEntity;
using testing_support::FakeHge;

namespace
{

class AnimEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&hge);
        texture = hge.AddTexture(64, 16);
    }
    void TearDown() override { hgeOverrideForTesting(nullptr); }
    FakeHge hge;
    HTEXTURE texture = 0;
};

TEST_F(AnimEntityTest, UpdateAdvancesAndRenderFades)
{
    CAnimEntity e;
    EXPECT_TRUE(e.IsActive());
    hgeAnimation source(texture, 4, 10.0f, 0, 0, 16, 16);
    e.SetAnimation(source); // owned copy
    ASSERT_TRUE(e.OwnsAnimation());
    e.GetAnimation()->Play();
    // The first update after Play starts the animation's clock; the second passes 0.25 s, more
    // than two frames at 10 per second.
    e.Update(0.01f);
    e.Update(0.25f);
    EXPECT_GT(e.GetAnimation()->GetFrame(), 0);

    e.SetDrawColor(0xFFFFFFFF);
    e.SetRestColor(0xFF000000);
    e.SetOpacity(0.5f);
    e.Render();
    ASSERT_EQ(hge.quads.size(), 1u);
    // Half of alpha 255 is 127.5, cut to 0x7F. The draw colour is used for the quad, and the
    // animation is left with the rest colour.
    EXPECT_EQ(hge.quads[0].v[0].col, 0x7FFFFFFFu);
    EXPECT_EQ(e.GetAnimation()->GetColor(0), 0xFF000000u);
}

TEST_F(AnimEntityTest, SharedAnimationAndUnknownReference)
{
    CAnimEntity e;
    e.Update(0.1f); // no animation: nothing
    e.Render();
    EXPECT_TRUE(hge.quads.empty());

    hgeAnimation shared(texture, 1, 1.0f, 0, 0, 16, 16);
    shared.SetColor(0xAABBCCDD);
    e.SetAnimation(&shared);
    EXPECT_FALSE(e.OwnsAnimation());
    EXPECT_EQ(e.GetDrawColor(), 0xAABBCCDDu);
    e.SetAnimRef("no such animation"); // leaves the entity as it is
    EXPECT_EQ(e.GetAnimation(), &shared);
}

} // namespace
