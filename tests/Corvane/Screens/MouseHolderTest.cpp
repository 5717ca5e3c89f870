/*
 * Checks both directions of the link between the holder entity and the mouse pointer. A test
 * writes a pointer position into world.hge, runs a frame and reads the holder's coordinates, or
 * moves the holder with SetXY and reads the pointer back. The engine's own mouseX and mouseY are
 * watched as well, because only SetXY may change them.
 */
#include "Corvane/Screens/MouseHolder.h"

#include "tests/support/ScreenWorld.h"

#include <gtest/gtest.h>

namespace
{

using Corvane::CMouseHolder;

class CountingEntity : public OrvexFramework::CEntity
{
public:
    void OnMove() override { ++moves; }
    int moves = 0;
};

class MouseHolderTest : public ::testing::Test
{
protected:
    testing_support::ScreenWorld world{"MouseHolderTest"};
    // Declared after world, so the entity manager exists when GetInstance runs.
    CMouseHolder* holder = CMouseHolder::GetInstance();
};

TEST_F(MouseHolderTest, OneHiddenHolderInTheManager)
{
    EXPECT_EQ(CMouseHolder::GetInstance(), holder);
    const auto& pending = world.manager->GetPendingEntities();
    // Counted before the first frame, while new entities still wait in the pending list.
    EXPECT_EQ(std::count(pending.begin(), pending.end(), holder), 1);
    world.Frame(0.0f);
    EXPECT_FALSE(holder->IsInRenderList());
}

TEST_F(MouseHolderTest, FollowsTheMouseEachFrameWithoutMovingIt)
{
    world.Frame(0.0f);
    struct Case
    {
        float x, y;
    };
    for (const Case& c : std::vector<Case>{{10, 20}, {300.5f, 7}, {0, 0}})
    {
        world.hge.mouseX = c.x;
        world.hge.mouseY = c.y;
        // No case uses -1, so a write during the frame would show.
        world.engine->mouseX = -1;
        world.Frame(0.016f);
        EXPECT_FLOAT_EQ(holder->GetX(), c.x);
        EXPECT_FLOAT_EQ(holder->GetY(), c.y);
        EXPECT_FLOAT_EQ(world.engine->mouseX, -1); // its own update moves nothing
    }
}

TEST_F(MouseHolderTest, MovingTheHolderMovesThePointerOnlyWhileTheWindowIsActive)
{
    struct Case
    {
        bool active;
        float pointerX, pointerY;
    };
    for (const Case& c : std::vector<Case>{{true, 40, 50}, {false, 1, 2}})
    {
        SCOPED_TRACE(c.active);
        world.hge.active = c.active;
        // Both cases start at 1, 2. The inactive one reads them back unchanged, yet the engine's
        // copy still becomes 40, 50.
        world.hge.mouseX = 1;
        world.hge.mouseY = 2;
        holder->SetXY(40, 50);
        EXPECT_FLOAT_EQ(world.hge.mouseX, c.pointerX);
        EXPECT_FLOAT_EQ(world.hge.mouseY, c.pointerY);
        EXPECT_FLOAT_EQ(world.engine->mouseX, 40);
        EXPECT_FLOAT_EQ(world.engine->mouseY, 50);
    }
}

TEST_F(MouseHolderTest, ChildrenAreNotToldOfMoves)
{
    auto* child = new CountingEntity;
    world.manager->AddEntity(child);
    child->AttachTo(holder);
    holder->SetXY(3, 4);
    world.Frame(0.0f);
    EXPECT_EQ(child->moves, 0);
}

TEST_F(MouseHolderTest, AFreshManagerGetsAFreshHolder)
{
    // Destroyed explicitly, since assigning alone would build the new manager while the old one
    // still exists.
    world.manager.reset();
    world.manager = std::make_unique<OrvexFramework::CEntityManager>();
    CMouseHolder* next = CMouseHolder::GetInstance();
    const auto& pending = world.manager->GetPendingEntities();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), next), 1);
}

} // namespace
