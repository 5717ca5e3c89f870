/*
 * Builds each game object as a global CGameObject, passing the arguments on unchanged and
 * returning the new object as its base type.
 */
#include "src/Base/Factory.h"

#include "src/Screens/Level/GameObject.h"

namespace Corvane
{

CGameObjectBase* CFactory::Create(const std::string& name, CAnimation* animation, float x, float y, float z,
                                  float angle, float hscale, float vscale)
{
    return new ::CGameObject(name, animation, x, y, z, angle, hscale, vscale);
}

} // namespace Corvane
