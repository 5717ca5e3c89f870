/*
 * Checks the calls scripts make on an animation entity, first from C++ and then through Lua. The
 * same setters must do nothing harmful while no animation is set and must reach the animation once
 * there is one. The fixture installs a fake engine, and the test that creates an entity through
 * the factory function makes its own entity manager first.
 */
#include "Corvane/Graphics/AnimExEntity.h"

#include "Corvane/Core/EntityManager.h"
#include "platform/helpers/hgeAnimation.h"
#include "tests/support/FakeHge.h"
#include "tests/support/ScriptClassCheck.h"

#include <gtest/gtest.h>

using Corvane::CAnimExEntity;
using testing_support::FakeHge;

namespace
{

class AnimExEntityTest : public ::testing::Test
{
protected:
    void SetUp() override { hgeOverrideForTesting(&hge); }
    void TearDown() override { hgeOverrideForTesting(nullptr); }
    FakeHge hge;
};

TEST_F(AnimExEntityTest, ScriptFormsWithoutAnAnimationDoNothing)
{
    CAnimExEntity e;
    e.SetHotSpot(1, 2);
    e.Play();
    e.SetFrame(3);
    e.SetFlip(true, true, true);
    e.SetBlendMode(1);
    e.SetMode(0);
    // The entity keeps the colour itself, so the draw colour changes even though there is no
    // animation to receive it.
    e.SetColorText("0x12345678");
    EXPECT_EQ(e.GetDrawColor(), 0x12345678u);
    EXPECT_EQ(e.GetAnimation(), nullptr);
}

TEST_F(AnimExEntityTest, ScriptFormsReachTheAnimation)
{
    // Has to exist before the entity is created, because creation puts the entity into this
    // manager's pending list.
    OrvexFramework::CEntityManager manager;
    CAnimExEntity* e = Corvane::CreateAnimationEntity();
    ASSERT_EQ(manager.GetPendingEntities().size(), 1u);
    hgeAnimation source(hge.AddTexture(64, 16), 4, 10.0f, 0, 0, 16, 16);
    e->SetAnimation(source);
    e->SetFrame(6); // wraps into 0..3
    EXPECT_EQ(e->GetAnimation()->GetFrame(), 2);
    e->SetColorText("0xFF00FF00");
    EXPECT_EQ(e->GetAnimation()->GetColor(2), 0xFF00FF00u);
    e->SetMode(HGEANIM_REV);
    EXPECT_EQ(e->GetAnimation()->GetMode(), HGEANIM_REV);
    e->SetPosXY(3, 4);
    e->SetScaleXY(2, 5);
    EXPECT_EQ(e->GetX(), 3.0f);
    EXPECT_EQ(e->GetScaleY(), 5.0f);
    e->SetPosZ(0.25f);
    EXPECT_EQ(e->GetZ(), 0.25f);
    EXPECT_TRUE(manager.IsResortNeeded());
}

} // namespace

namespace
{

TEST_F(AnimExEntityTest, ScriptClass)
{
    ASSERT_TRUE(testing_support::IsEntityScriptClassRegistered<CAnimExEntity>());
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function AnimEntityProbe()\n"
                      "  local e = AnimEntity()\n"
                      "  e:SetAnimRef('nothing by this name')\n"
                      "  e:Play()\n"
                      "  e:SetXY(3, 4)\n"
                      "  e:SetColor('0x0000FFFF')\n"
                      "  return tostring(e:GetAnimation()) .. ' ' .. e:GetX() .. ' ' .. e:GetY()\n"
                      "end\n");
    // "nil" shows that the unknown name set no animation and that Play coped without one; the
    // coordinates come back from Lua without a decimal part.
    EXPECT_EQ(scripts.CallFunction<std::string>("AnimEntityProbe"), "nil 3 4");
}

} // namespace
