/*
 * Adds the entity to the current manager while the base constructor runs, before any derived part
 * exists; without a manager nothing is added.
 */
#include "Corvane/Core/AutoRegisterEntity.h"

#include "Corvane/Core/EntityManager.h"

namespace Corvane
{

CAutoRegisterEntity::CAutoRegisterEntity()
{
    if (auto* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(this);
}

CAutoRegisterEntity::~CAutoRegisterEntity() = default;

void CAutoRegisterEntity::SetAttachTarget(OrvexFramework::CEntity* target)
{
    attachTarget = target;
    AttachTo(target);
}

} // namespace Corvane
