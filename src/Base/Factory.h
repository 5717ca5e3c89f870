// The game's maker of game objects, held by the application; game screens and
// the play field create their objects through it.
#pragma once

#include "Corvane/Core/FactoryBase.h"

namespace Corvane
{

class CFactory : public CFactoryBase
{
public:
    // A new object built from exactly these arguments; it queues itself into
    // the entity manager and takes over the animation.
    CGameObjectBase* Create(const std::string& name, CAnimation* animation, float x, float y, float z,
                            float angle, float hscale, float vscale) override;
};

} // namespace Corvane
