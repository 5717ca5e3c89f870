/*
 * Checks that an entity made while a manager exists queues itself there, and that one made without
 * a manager stands alone.
 */
#include "Corvane/Core/AutoRegisterEntity.h"

#include "Corvane/Core/EntityManager.h"

#include <gtest/gtest.h>

using Corvane::CAutoRegisterEntity;
using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

TEST(AutoRegisterEntityTest, QueuesItselfAndAttachesToItsTarget)
{
    CEntityManager manager;
    auto* screen = new CAutoRegisterEntity;
    ASSERT_EQ(manager.GetPendingEntities(), std::vector<CEntity*>{screen});

    auto* object = new CAutoRegisterEntity;
    object->SetAttachTarget(screen);
    EXPECT_EQ(object->GetAttachTarget(), screen);
    EXPECT_EQ(object->GetParent(), screen);

    manager.Update(0);
    EXPECT_EQ(manager.GetEntities().size(), 2u);
    EXPECT_TRUE(manager.GetPendingEntities().empty());
}

TEST(AutoRegisterEntityTest, WithoutAManagerItIsAPlainEntity)
{
    // With a manager left over from elsewhere, the stack object below would be queued in it.
    ASSERT_EQ(CEntityManager::GetCurrent(), nullptr);
    CAutoRegisterEntity loose;
    EXPECT_TRUE(loose.IsAlive());
}
