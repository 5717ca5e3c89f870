#include "src/Base/CreditsText.h"

#include "Corvane/Graphics/ResourceManager.h"
#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

namespace
{

class CreditsTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&fake);
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
    }
    void TearDown() override
    {
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    testing_support::FakeHge fake;
    Corvane::CResourceManager cache{&fake};
};

} // namespace

TEST_F(CreditsTextTest, RollStartsBelowTheAreaAndMovesUp)
{
    CCreditsText credits;
    EXPECT_EQ(credits.GetScrollPosition(), 0.0f);
    credits.SetRect(0, 0, 1024, 768);
    EXPECT_EQ(credits.GetScrollPosition(), 768.0f); // the first logo at 768 + 20
    credits.Update(1.0f);
    EXPECT_FLOAT_EQ(credits.GetScrollPosition(), 738.0f);
    EXPECT_EQ(credits.GetRollHeight(), 0.0f);
    credits.Render();
    EXPECT_EQ(credits.GetRollHeight(), CCreditsText::ROLL_HEIGHT);
}

TEST_F(CreditsTextTest, RollRestarts)
{
    struct Case
    {
        bool loop;
        float travel;   // seconds of updates before the render
        float expected; // scroll position after the render
    } cases[] = {
        // Drawn with the position above -1659: the loop restarts it at once.
        {true, (768.0f + 1660.0f) / 30.0f, 768.0f},
        {true, (768.0f + 1650.0f) / 30.0f, -1650.0f},
        // Without the loop it runs on until the whole roll has left the top.
        {false, (768.0f + 1660.0f) / 30.0f, -1660.0f},
    };
    for (const Case& c : cases)
    {
        CCreditsText credits;
        credits.loop = c.loop;
        credits.SetRect(0, 0, 1024, 768);
        credits.Update(c.travel);
        credits.Render();
        EXPECT_NEAR(credits.GetScrollPosition(), c.expected, 0.01f) << c.travel;
    }
    CCreditsText credits;
    credits.loop = false;
    credits.SetRect(0, 0, 1024, 768);
    credits.Render(); // learns the roll height
    credits.Update((768.0f + 2030.0f) / 30.0f);
    EXPECT_EQ(credits.GetScrollPosition(), 768.0f);
}

#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/ScriptManager.h"
#include "src/Base/GameScriptRows.h"

#include <luabind/luabind.hpp>

namespace
{

// Scripts make the roll, put it on their screen and take it away again, as
// with any entity: a roll that could not be destroyed would stay on screen.
TEST_F(CreditsTextTest, ScriptsAttachAndDestroyTheRoll)
{
    AddGameScriptRows();
    OrvexFramework::CEntityManager manager;
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    OrvexFramework::CEntity* screen = new Corvane::CAutoRegisterEntity();
    luabind::globals(scripts.GetLuaState())["CreditsScreen"] = screen;
    scripts.RunString("CreditsRoll = CreateCreditsText()\n"
                      "CreditsRoll:AttachTo(CreditsScreen)\n"
                      "CreditsRoll:SetRect(0, 0, 1024, 768)\n");
    manager.Update(0.0f);
    ASSERT_EQ(screen->GetChildren().size(), 1u);
    auto* roll = dynamic_cast<CCreditsText*>(screen->GetChildren()[0]);
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetScrollPosition(), 768.0f);
    scripts.RunString("CreditsRoll:Destroy() CreditsRoll = nil CreditsScreen = nil");
    manager.Update(0.0f);
    EXPECT_TRUE(screen->GetChildren().empty());
    screen->Destroy();
    manager.Update(0.0f);
}

} // namespace
