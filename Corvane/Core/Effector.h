// Base of the invisible entities that animate the entity they are attached to
// (their parent). An effector is updated but never drawn; an entity's
// DestroyEffectors recognises its effector children by this class.
#pragma once

#include "Corvane/Core/Entity.h"

namespace OrvexFramework
{

class CEffector : public CEntity
{
public:
    CEffector();
};

} // namespace OrvexFramework
