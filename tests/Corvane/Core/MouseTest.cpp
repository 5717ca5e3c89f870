/*
 * Checks reading and moving the mouse through a platform given directly, through the engine's
 * platform, and with neither, where reading gives the origin.
 */
#include "Corvane/Core/Mouse.h"

#include "Corvane/Runtime/Engine.h"

#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

TEST(MouseTest, ReadsAndMovesThroughThePlatform)
{
    testing_support::FakeHge fake;
    fake.mouseX = 12;
    fake.mouseY = 34;
    EXPECT_EQ(Corvane::GetMousePos(&fake), Corvane::SPoint(12, 34));
    Corvane::SetMousePos(&fake, {5, 6});
    EXPECT_EQ(fake.mouseX, 5);
    EXPECT_EQ(fake.mouseY, 6);
    EXPECT_TRUE(Corvane::GetMousePos(nullptr).IsEmpty());
}

TEST(MouseTest, WithoutAPlatformOrEngineTheMouseStaysAtTheOrigin)
{
    // The calls without a platform argument go through the engine, so an engine left over from
    // another test would void this case.
    ASSERT_EQ(OrvexFramework::GetEngine(), nullptr);
    EXPECT_TRUE(Corvane::GetMousePos().IsEmpty());
    Corvane::SetMousePos({1, 2}); // nothing to move
}

TEST(MouseTest, GoesThroughTheEnginesPlatform)
{
    testing_support::FakeHge fake;
    hgeOverrideForTesting(&fake);
    {
        // The inner scope ends the engine while the fake is still the override.
        OrvexFramework::CEngine engine;
        fake.mouseX = 7;
        fake.mouseY = 8;
        EXPECT_EQ(Corvane::GetMousePos(), Corvane::SPoint(7, 8));
        Corvane::SetMousePos({1, 2});
        EXPECT_EQ(fake.mouseX, 1);
        EXPECT_EQ(fake.mouseY, 2);
    }
    hgeOverrideForTesting(nullptr);
}
