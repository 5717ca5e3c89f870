#include "Corvane/Core/EntityManager.h"

#include "Corvane/Core/Entity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OrvexFramework
{

namespace
{
// The live managers in the order they were made; the last one is current.
std::vector<CEntityManager*>& LiveManagers()
{
    static std::vector<CEntityManager*>* managers = new std::vector<CEntityManager*>;
    return *managers;
}

// The passes over the entities fetch a few entities ahead: an entity's flags
// and its virtual table lie on its first two cache lines.
constexpr size_t kPrefetchAhead = 8;
inline void Prefetch(const CEntity* e)
{
    __builtin_prefetch(e);
    __builtin_prefetch(reinterpret_cast<const char*>(e) + 64);
}
constexpr uint32_t kNotPlaced = ~0u; // a moved entry's place before it is looked up

// Sort keys never hold NaN: a NaN would break the ordering the sort relies on.
float KeyValue(float v)
{
    return std::isnan(v) ? std::numeric_limits<float>::infinity() : v;
}
} // namespace

CEntityManager::CEntityManager()
{
    LiveManagers().push_back(this);
}

CEntityManager::~CEntityManager()
{
    for (CEntity* e : renderList)
        e->inRenderList = false;
    renderList.clear();
    renderKeys.clear();
    for (CEntity* e : movedRoots)
        e->depthMoved = false;
    movedRoots.clear();
    focusStack.clear();

    // Each list is moved out before its entities are deleted, so a destructor
    // that looks something up never meets a deleted entity.
    std::vector<CEntity*> dying;
    dying.swap(allEntities);
    for (CEntity*& e : dying)
    {
        CEntity* victim = e;
        e = nullptr;
        delete victim;
    }
    while (!pendingEntities.empty())
    {
        dying.clear();
        dying.swap(pendingEntities);
        for (CEntity*& e : dying)
        {
            CEntity* victim = e;
            e = nullptr;
            delete victim;
        }
    }
    // Whichever order managers go in, the current one is always alive.
    auto& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

CEntityManager* CEntityManager::GetCurrent()
{
    const auto& live = LiveManagers();
    return live.empty() ? nullptr : live.back();
}

void CEntityManager::AddEntity(CEntity* entity)
{
    if (!entity)
        return;
    pendingEntities.push_back(entity);
    entity->OnAdded();
}

bool CEntityManager::RemovePendingEntity(CEntity* entity)
{
    auto it = std::find(pendingEntities.begin(), pendingEntities.end(), entity);
    if (!entity || it == pendingEntities.end())
        return false;
    pendingEntities.erase(it);
    return true;
}

void CEntityManager::Update(float dt)
{
    DeletionPass();
    UpdatePass(dt);
    MergePass();
}

void CEntityManager::DeletionPass()
{
    doomed.clear();
    for (size_t i = 0; i < allEntities.size(); ++i)
    {
        if (i + kPrefetchAhead < allEntities.size())
            Prefetch(allEntities[i + kPrefetchAhead]);
        CEntity* e = allEntities[i];
        if (e->IsAlive())
            continue;
        doomed.push_back(e);
        if (!focusStack.empty())
        {
            if (focusStack.back() == e)
            {
                focusStack.pop_back();
                if (!focusStack.empty())
                    focusStack.back()->OnGainFocus();
            }
            else
            {
                RemoveFromFocusStack(e);
            }
        }
        MarkUnregistered(e);
    }
    if (doomed.empty())
        return;
    FlushRenderRemovals();

    // Take the doomed ones out of the list (they are in list order), then delete them.
    size_t next = 0;
    auto kept = std::remove_if(allEntities.begin(), allEntities.end(),
                               [&](CEntity* e)
                               {
                                   if (next < doomed.size() && doomed[next] == e)
                                   {
                                       ++next;
                                       return true;
                                   }
                                   return false;
                               });
    allEntities.erase(kept, allEntities.end());
    for (size_t i = 0; i < doomed.size(); ++i)
        delete doomed[i];
    doomed.clear();
}

void CEntityManager::UpdatePass(float dt)
{
    const size_t count = allEntities.size();
    for (size_t i = 0; i < count && i < allEntities.size(); ++i)
    {
        if (i + kPrefetchAhead < allEntities.size())
            Prefetch(allEntities[i + kPrefetchAhead]);
        CEntity* e = allEntities[i];
        if (e->active && !e->destroyed && !e->IsPaused())
            e->Update(dt);
    }
}

void CEntityManager::MergePass()
{
    if (pendingEntities.empty())
        return;
    for (size_t i = 0; i < pendingEntities.size(); ++i)
    {
        CEntity* e = pendingEntities[i];
        allEntities.push_back(e);
        e->UpdateRenderMembership(*this, e->AncestorsShown());
    }
    FlushRenderRemovals();
    pendingEntities.clear();
}

void CEntityManager::Render()
{
    if (resortNeeded)
        SortRenderList();
    // The list is in depth order, not in memory order: the next entities are
    // fetched while this one draws.
    for (size_t i = 0; i < renderList.size(); ++i)
    {
        if (i + kPrefetchAhead < renderList.size())
            Prefetch(renderList[i + kPrefetchAhead]);
        CEntity* e = renderList[i];
        if (e->IsAlive())
            e->Render();
    }
}

// Stable: entities with equal keys keep their order in the list, so they do
// not swap places from one sort to the next. Only what moved is taken out and
// placed again: the entries registered since the last sort, and the subtrees
// of the entities whose depth or layer changed, with keys worked out top-down
// along each subtree. They are sorted among themselves (a subtree that moved
// as a whole keeps its order, which costs one pass) and merged with the rest,
// which kept its order and its keys.
void CEntityManager::SortRenderList()
{
    FlushRenderRemovals();
    if (++sortStamp == 0) // after four billion sorts: no old stamp may pass for the new one
    {
        for (CEntity* e : renderList)
            e->sortStamp = 0;
        sortStamp = 1;
    }
    moving.clear();
    const size_t count = renderList.size();
    // The scratch grows with the lists, not with what a frame moves.
    if (moving.capacity() < count)
    {
        moving.reserve(count);
        leaving.reserve(count);
        mergedList.reserve(count);
        mergedKeys.reserve(count);
    }
    if (walk.capacity() < allEntities.size() + pendingEntities.size())
        walk.reserve(allEntities.size() + pendingEntities.size());
    if (resortAll)
    {
        sortedCount = 0;
        resortAll = false;
    }
    for (size_t i = sortedCount; i < count; ++i)
        TakeOut(renderList[i], uint32_t(i));
    for (CEntity* root : movedRoots)
    {
        root->depthMoved = false;
        walk.clear();
        walk.push_back(root);
        while (!walk.empty())
        {
            CEntity* e = walk.back();
            walk.pop_back();
            if (e->inRenderList && e->sortStamp != sortStamp)
                TakeOut(e, kNotPlaced); // its place is found below
            walk.insert(walk.end(), e->children.begin(), e->children.end());
        }
    }
    movedRoots.clear();
    resortNeeded = false;
    if (moving.empty())
        return;

    // Where the moved ones were: found by the key they were placed with, or,
    // when that does not tell (long runs of equal keys), by one look at the list.
    const auto keyBefore = [](const SortKey& a, const SortKey& b)
    { return a.layer < b.layer || (a.layer == b.layer && a.z < b.z); };
    const auto sameKey = [](const SortKey& a, const SortKey& b) { return a.layer == b.layer && a.z == b.z; };
    constexpr size_t kLongestTieRun = 32;
    bool located = true;
    for (SortItem& m : moving)
    {
        if (m.order != kNotPlaced)
            continue;
        const SortKey placed{m.entity->placedLayer, m.entity->placedZ};
        size_t j =
            size_t(std::lower_bound(renderKeys.begin(), renderKeys.begin() + std::ptrdiff_t(sortedCount),
                                    placed, keyBefore) -
                   renderKeys.begin());
        for (size_t tried = 0; j < sortedCount && renderList[j] != m.entity && tried < kLongestTieRun;
             ++tried)
            ++j;
        if (j >= sortedCount || renderList[j] != m.entity || !sameKey(renderKeys[j], placed))
        {
            located = false;
            break;
        }
        m.order = uint32_t(j);
    }
    if (!located)
    {
        for (size_t i = 0; i < sortedCount; ++i)
        {
            if (i + kPrefetchAhead < sortedCount)
                Prefetch(renderList[i + kPrefetchAhead]);
            CEntity* e = renderList[i];
            if (e->sortStamp == sortStamp)
                moving[e->sortSlot].order = uint32_t(i);
        }
    }
    leaving.clear();
    for (const SortItem& m : moving)
    {
        if (m.order < sortedCount)
            leaving.push_back(m.order);
    }
    std::sort(leaving.begin(), leaving.end());

    const auto before = [](const SortItem& a, const SortItem& b)
    {
        if (a.key.layer != b.key.layer)
            return a.key.layer < b.key.layer;
        if (a.key.z != b.key.z)
            return a.key.z < b.key.z;
        return a.order < b.order;
    };
    // Nearly in order as a rule (a subtree that moved as a whole, its depths
    // rounded a little differently): insertion within a budget of moves, a
    // full sort when that runs out.
    const size_t budget = 8 * moving.size() + 64;
    size_t moves = 0;
    for (size_t i = 1; i < moving.size() && moves <= budget; ++i)
    {
        const SortItem item = moving[i];
        size_t j = i;
        for (; j > 0 && before(item, moving[j - 1]) && ++moves <= budget; --j)
            moving[j] = moving[j - 1];
        moving[j] = item;
    }
    if (moves > budget)
        std::sort(moving.begin(), moving.end(), before);

    // The rest keeps its order and its keys; the moved ones go in between.
    mergedList.clear();
    mergedKeys.clear();
    size_t next = 0, skip = 0;
    for (size_t i = 0; i < sortedCount; ++i)
    {
        if (skip < leaving.size() && leaving[skip] == i)
        {
            ++skip;
            continue;
        }
        const SortItem stay{renderKeys[i], uint32_t(i), renderList[i]};
        for (; next < moving.size() && before(moving[next], stay); ++next)
            Place(moving[next]);
        mergedList.push_back(renderList[i]);
        mergedKeys.push_back(renderKeys[i]);
    }
    for (; next < moving.size(); ++next)
        Place(moving[next]);
    renderList.swap(mergedList);
    renderKeys.swap(mergedKeys);
    sortedCount = renderList.size();
}

void CEntityManager::Place(const SortItem& item)
{
    item.entity->placedLayer = item.key.layer;
    item.entity->placedZ = item.key.z;
    mergedList.push_back(item.entity);
    mergedKeys.push_back(item.key);
}

// The key as every sort works it out, in one walk up the chain: the same sums
// in the same order, so that equal depths compare equal from one sort to the next.
void CEntityManager::TakeOut(CEntity* entity, uint32_t order)
{
    SortKey key{0.0f, 0.0f};
    for (const CEntity* a = entity; a; a = a->parent)
    {
        if (key.layer == 0.0f)
            key.layer = a->layer;
        key.z += a->z;
    }
    entity->sortStamp = sortStamp;
    entity->sortSlot = uint32_t(moving.size());
    moving.push_back(SortItem{SortKey{KeyValue(key.layer), KeyValue(key.z)}, order, entity});
}

void CEntityManager::NoteMoved(CEntity* entity)
{
    if (!entity || entity->depthMoved)
        return;
    entity->depthMoved = true;
    movedRoots.push_back(entity);
}

void CEntityManager::DepthChanged(CEntity* entity)
{
    NoteMoved(entity);
    resortNeeded = true;
}

void CEntityManager::ChainChanged(CEntity* entity)
{
    DepthChanged(entity);
}

void CEntityManager::RegisterForRender(CEntity* entity)
{
    if (!entity || entity->inRenderList)
        return;
    FlushRenderRemovals();
    renderList.push_back(entity);
    renderKeys.push_back(SortKey{0.0f, 0.0f}); // worked out at the sort
    entity->inRenderList = true;
    resortNeeded = true;
}

void CEntityManager::UnregisterFromRender(CEntity* entity)
{
    if (!entity || !entity->inRenderList)
        return;
    MarkUnregistered(entity);
    FlushRenderRemovals();
}

void CEntityManager::MarkUnregistered(CEntity* entity)
{
    if (!entity->inRenderList)
        return;
    entity->inRenderList = false;
    renderRemovalsPending = true;
}

void CEntityManager::FlushRenderRemovals()
{
    if (!renderRemovalsPending)
        return;
    renderRemovalsPending = false;
    // The list and its keys together, in order; the sorted part shrinks by what left it.
    size_t kept = 0, keptSorted = 0;
    for (size_t i = 0; i < renderList.size(); ++i)
    {
        if (!renderList[i]->inRenderList)
            continue;
        if (i < sortedCount)
            ++keptSorted;
        renderList[kept] = renderList[i];
        renderKeys[kept] = renderKeys[i];
        ++kept;
    }
    renderList.resize(kept);
    renderKeys.resize(kept);
    sortedCount = keptSorted;
}

void CEntityManager::Forget(CEntity* entity)
{
    if (entity->inRenderList)
        UnregisterFromRender(entity);
    if (entity->depthMoved)
    {
        entity->depthMoved = false;
        movedRoots.erase(std::remove(movedRoots.begin(), movedRoots.end(), entity), movedRoots.end());
    }
    RemoveFromFocusStack(entity);
}

void CEntityManager::RemoveFromFocusStack(CEntity* entity)
{
    focusStack.erase(std::remove(focusStack.begin(), focusStack.end(), entity), focusStack.end());
}

void CEntityManager::SetFocusTo(CEntity* entity)
{
    if (!entity)
        return;
    if (!focusStack.empty())
        focusStack.back()->OnLostFocus();
    focusStack.push_back(entity);
    entity->OnGainFocus();
}

void CEntityManager::ReleaseFocus(CEntity* entity)
{
    if (focusStack.empty() || !entity)
        return;
    entity->OnLostFocus();
    if (focusStack.empty())
        return;
    if (focusStack.back() == entity)
    {
        focusStack.pop_back();
        if (!focusStack.empty())
            focusStack.back()->OnGainFocus();
    }
    else
    {
        RemoveFromFocusStack(entity);
    }
}

CEntity* CEntityManager::FindEntityByName(const std::string& fullName) const
{
    if (fullName.empty())
        return nullptr;
    for (CEntity* e : allEntities)
    {
        if (e->HasFullName(fullName))
            return e;
    }
    return nullptr;
}

// Entities handed over in this frame are found too, so one created and
// destroyed within a frame is really destroyed.
void CEntityManager::DestroyEntity(CEntity* entity)
{
    if (!entity)
        return;
    if (std::find(allEntities.begin(), allEntities.end(), entity) != allEntities.end() ||
        std::find(pendingEntities.begin(), pendingEntities.end(), entity) != pendingEntities.end())
        entity->Destroy();
}

void CEntityManager::DestroyEntityByName(const std::string& fullName)
{
    if (fullName.empty())
        return;
    if (CEntity* e = FindEntityByName(fullName))
    {
        e->Destroy();
        return;
    }
    for (CEntity* e : pendingEntities)
    {
        if (e->HasFullName(fullName))
        {
            e->Destroy();
            return;
        }
    }
}

} // namespace OrvexFramework
