// The maker of game objects: the game supplies the concrete factory, the
// application holds it, and game screens and the play field create their
// objects through it.
#pragma once

#include <string>

namespace Corvane
{

class CAnimation;
class CGameObjectBase;

class CFactoryBase
{
public:
    virtual ~CFactoryBase() = default;

    // A new game object built from exactly these arguments; it takes over the
    // animation and queues itself into the entity manager. Angle in radians.
    virtual CGameObjectBase* Create(const std::string& name, CAnimation* animation, float x, float y, float z,
                                    float angle, float hscale, float vscale) = 0;
};

} // namespace Corvane
