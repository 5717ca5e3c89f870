/*
 * Drives a sprite entity from C++ and from scripts, with a fake engine standing in for the
 * renderer and recording the quads that reach it. The fixture installs the fake before a test and
 * takes it out afterwards, so sprites drawn in between land in hge.quads. The first tests look at
 * colour, visibility and the texture rectangle. The later ones follow the entity's life: creation
 * puts it on the manager's pending list, an update brings it into play, and after Destroy the next
 * update ends it while a script may still hold a reference.
 */
#include "Corvane/Graphics/SpriteExEntity.h"

#include "Corvane/Core/EntityManager.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/FakeHge.h"
#include "tests/support/RecordingConsole.h"
#include "tests/support/ScriptClassCheck.h"

#include <gtest/gtest.h>

using Corvane::CSpriteExEntity;
using testing_support::FakeHge;

namespace
{

class SpriteExEntityTest : public ::testing::Test
{
protected:
    void SetUp() override { hgeOverrideForTesting(&hge); }
    void TearDown() override { hgeOverrideForTesting(nullptr); }
    FakeHge hge;
};

TEST_F(SpriteExEntityTest, DrawsWithTheEntityColourAndPutsTheVertexColourBack)
{
    CSpriteExEntity e;
    hgeSprite shared(0, 0, 0, 4, 4);
    e.SetSprite(&shared);
    shared.SetColor(0xFF0000FF);
    e.SetEntityColor(0xFFFF0000);
    e.SetOpacity(0.5f);
    e.Render();
    ASSERT_EQ(hge.quads.size(), 1u);
    // The alpha is 255 * 0.5 = 127.5, cut to 0x7F, while the red of the entity colour passes
    // unchanged.
    EXPECT_EQ(hge.quads[0].v[1].col, 0x7FFF0000u);
    // The sprite is not the entity's own, so the blue set above must be back after Render;
    // otherwise another user of the sprite would draw in red.
    EXPECT_EQ(shared.GetColor(2), 0xFF0000FFu);
}

TEST_F(SpriteExEntityTest, HiddenOrInvisibleDrawsNothing)
{
    hgeSprite shared(0, 0, 0, 4, 4);
    for (int variant = 0; variant < 3; ++variant)
    {
        hge.quads.clear();
        OrvexFramework::CEntity parent;
        CSpriteExEntity e;
        e.SetSprite(&shared);
        e.AttachTo(&parent);
        if (variant == 0)
            parent.Hide();
        else if (variant == 1)
            e.Hide();
        else
            e.SetVisible(false);
        e.Render();
        EXPECT_TRUE(hge.quads.empty()) << variant;
        e.Detach();
    }
}

TEST_F(SpriteExEntityTest, ScriptForms)
{
    CSpriteExEntity e;
    EXPECT_EQ(e.GetTextureRect().x2, 0.0f); // no sprite: zeros, and nothing breaks
    e.SetHotSpot(1, 1);
    e.SetTextureRect(hgeRect(1, 2, 3, 4));
    e.SetColorText("0x80FF0000");
    EXPECT_EQ(e.GetDrawColor(), 0x80FF0000u);

    e.SetSprite(HTEXTURE(0), 0, 0, 16, 16);
    e.SetTextureRect(hgeRect(2, 3, 5, 7)); // x, y, width, height
    const hgeRect r = e.GetTextureRect();
    EXPECT_EQ(r.x1, 2.0f);
    EXPECT_EQ(r.y1, 3.0f);
    EXPECT_EQ(r.x2, 5.0f);
    EXPECT_EQ(r.y2, 7.0f);
    // The third number is the width itself. Taken as a right edge it would give 5 - 2 = 3.
    EXPECT_EQ(e.GetSprite()->GetWidth(), 5.0f);
    e.SetColorText("4278190335"); // 0xFF0000FF in decimal
    EXPECT_EQ(e.GetSprite()->GetColor(3), 0xFF0000FFu);
}

TEST_F(SpriteExEntityTest, CreateHandsTheEntityToTheManager)
{
    OrvexFramework::CEntityManager manager;
    CSpriteExEntity* e = Corvane::CreateSpriteEntity();
    // The manager has to exist before the create call, which takes no manager argument. No update
    // has run, so the entity is still pending and not active.
    ASSERT_EQ(manager.GetPendingEntities().size(), 1u);
    EXPECT_EQ(manager.GetPendingEntities()[0], e);
    EXPECT_FALSE(e->IsActive());
}

} // namespace

namespace
{

TEST_F(SpriteExEntityTest, ScriptClass)
{
    ASSERT_TRUE(testing_support::IsEntityScriptClassRegistered<CSpriteExEntity>());
    OrvexFramework::CEntityManager manager;
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function SpriteProbe()\n"
                      "  local s = CreateSpriteEntity()\n"
                      "  s:SetSprite('')\n"
                      "  s:SetColor(255)\n"
                      "  s:SetColor('0x01020304')\n"
                      "  s:SetHotSpot(0.5, 0.5)\n"
                      "  return s\n"
                      "end\n");
    auto* s = scripts.CallFunction<CSpriteExEntity*>("SpriteProbe");
    ASSERT_NE(s, nullptr);
    // The argument's type picks the target: the number 255 sets the entity colour, the string sets
    // the draw colour and the sprite's vertices.
    EXPECT_EQ(s->GetEntityColor(), 255u);
    EXPECT_EQ(s->GetDrawColor(), 0x01020304u);
    EXPECT_EQ(s->GetSprite()->GetColor(1), 0x01020304u);
    EXPECT_EQ(manager.GetPendingEntities().size(), 1u);
}

} // namespace

namespace
{

// A level keeps a sprite, the sprite is destroyed and deleted, and a moment
// later the level uses it again: a script error that names it, not freed memory.
TEST_F(SpriteExEntityTest, ASpriteKeptPastItsDeletionIsAScriptErrorThatNamesIt)
{
    OrvexFramework::CEntityManager manager;
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    testing_support::RecordingConsole console;
    // Kept is a script global, so it lives on from one RunString call to the next.
    scripts.RunString("Kept = CreateSpriteEntity() Kept:SetName('fish') Kept:SetXY(3, 4)");
    manager.Update(0.0f);
    scripts.RunString("Kept:Destroy() KeptX = Kept:GetX()"); // until the manager's update it answers
    manager.Update(0.0f);
    EXPECT_TRUE(console.lines.empty()) << console.Only();
    const char* uses[][2] = {{"KeptX = Kept:GetX()", "GetX"},
                             {"Kept:SetXY(1, 2)", "SetXY"},
                             {"KeptX = Kept:GetName()", "GetName"},
                             {"Kept:SetColor(255)", "SetColor"}};
    for (const auto& use : uses)
    {
        console.Clear();
        scripts.RunString(use[0]);
        EXPECT_EQ(console.Only(), std::string("Sprite \"fish\" was destroyed: ") + use[1]) << use[0];
    }
    // The script manager is a singleton that outlives this test, so the globals are dropped and
    // collected here.
    scripts.RunString("Kept = nil KeptX = nil collectgarbage()");
}

} // namespace
