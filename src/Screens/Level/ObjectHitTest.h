// The one rule that decides which game object lies under a point of the
// screen: visible, screen opacity above zero, name not ignored, the point on
// an opaque texel of its current frame; of those, the greatest screen z, the
// earliest in the sequence among equals.
#pragma once

#include <list>
#include <set>
#include <string>
#include <vector>

namespace Corvane
{
class CGameObjectBase;
}
class CGameObject;

// `x`, `y` in screen pixels. Nothing is changed.
Corvane::CGameObjectBase* FindTopObjectAt(float x, float y,
                                          const std::vector<Corvane::CGameObjectBase*>& objects,
                                          const std::set<std::string>& ignoredNames);
CGameObject* FindTopObjectAt(float x, float y, const std::list<CGameObject*>& objects,
                             const std::set<std::string>& ignoredNames);
