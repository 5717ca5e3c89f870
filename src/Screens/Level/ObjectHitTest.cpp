/*
 * Picks the topmost object under a screen point. Both public functions run the same template, one
 * for a vector of base objects and one for a list of game objects: it filters by visibility and
 * name, tests the sprite, and keeps the greatest z.
 */
#include "src/Screens/Level/ObjectHitTest.h"

#include "Corvane/Core/Point.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/SpriteHitTest.h"
#include "src/Screens/Level/GameObject.h"

namespace
{

bool IsCandidate(const Corvane::CGameObjectBase& object, const std::set<std::string>& ignoredNames)
{
    // These simple tests come before the sprite test, so hidden or ignored objects are never
    // tested against the point.
    return object.IsVisible() && object.GetScrOpacity() > 0.0f && ignoredNames.count(object.GetName()) == 0;
}

bool IsHit(const Corvane::CGameObjectBase& object, const Corvane::SPoint& point)
{
    const Corvane::CAnimation* animation = object.GetAnimation();
    // An object without an animation has nothing to hit.
    return animation && OrvexFramework::TestPointOnSprite(object, *animation, point);
}

// Candidates are tested in order; a later hit wins only with a strictly
// greater screen z.
template <class Object, class Sequence>
Object* FindTop(float x, float y, const Sequence& objects, const std::set<std::string>& ignoredNames)
{
    const Corvane::SPoint point(x, y);
    Object* best = nullptr;
    float bestZ = 0.0f;
    for (Object* object : objects)
    {
        if (!object || !IsCandidate(*object, ignoredNames) || !IsHit(*object, point))
            continue;
        const float z = object->GetScrZ();
        // The first hit is taken whatever its z, so negative values work too. For hits with z 3, 5
        // and 5 the second one wins, since the third is not greater.
        if (!best || z > bestZ)
        {
            best = object;
            bestZ = z;
        }
    }
    return best;
}

} // namespace

Corvane::CGameObjectBase* FindTopObjectAt(float x, float y,
                                          const std::vector<Corvane::CGameObjectBase*>& objects,
                                          const std::set<std::string>& ignoredNames)
{
    return FindTop<Corvane::CGameObjectBase>(x, y, objects, ignoredNames);
}

CGameObject* FindTopObjectAt(float x, float y, const std::list<CGameObject*>& objects,
                             const std::set<std::string>& ignoredNames)
{
    return FindTop<CGameObject>(x, y, objects, ignoredNames);
}
