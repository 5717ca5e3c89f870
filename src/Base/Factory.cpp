#include "Base/Factory.h"

#include "Corvane/Screens/GameObjectBase.h"

namespace Corvane
{

// Until the level's own game-object class joins, the factory makes the
// framework's game object, which has the same construction.
CGameObjectBase* CFactory::Create(const std::string& name, CAnimation* animation, float x, float y, float z,
                                  float angle, float hscale, float vscale)
{
    return new CGameObjectBase(name, animation, x, y, z, angle, hscale, vscale);
}

} // namespace Corvane
