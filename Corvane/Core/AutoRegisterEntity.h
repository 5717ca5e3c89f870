// An entity that hands itself to the entity manager when it is made, so the
// manager owns it from the start. Base of game objects and the credits text.
#pragma once

#include "Corvane/Core/Entity.h"

namespace Corvane
{

class CAutoRegisterEntity : public OrvexFramework::CEntity
{
public:
    CAutoRegisterEntity();
    ~CAutoRegisterEntity() override;

    // The entity this one is meant to hang under; setting it attaches to it.
    OrvexFramework::CEntity* GetAttachTarget() const { return attachTarget; }
    void SetAttachTarget(OrvexFramework::CEntity* target);

    OrvexFramework::CEntity* attachTarget = nullptr;
};

} // namespace Corvane
