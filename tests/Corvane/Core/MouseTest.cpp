#include "Corvane/Core/Mouse.h"

#include "support/FakeHge.h"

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
