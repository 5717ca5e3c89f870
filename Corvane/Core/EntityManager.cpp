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

// Sort keys never hold NaN: a NaN would break the ordering the sort relies on.
float SortKey(float v)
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
    for (size_t i = 0; i < renderList.size(); ++i)
    {
        CEntity* e = renderList[i];
        if (e->IsAlive())
            e->Render();
    }
}

// Stable: entities with equal keys keep their order in the list, so they do
// not swap places from one sort to the next. The list is usually nearly in
// order already (one entity moved since the last sort), which an insertion
// pass puts right in linear time; a list far from order gets a full sort.
void CEntityManager::SortRenderList()
{
    FlushRenderRemovals();
    sortScratch.clear();
    for (size_t i = 0; i < renderList.size(); ++i)
    {
        CEntity* e = renderList[i];
        // Effective layer and screen depth in one walk up the chain.
        float layer = 0.0f;
        float z = 0.0f;
        for (const CEntity* a = e; a; a = a->parent)
        {
            if (layer == 0.0f)
                layer = a->layer;
            z += a->z;
        }
        sortScratch.push_back({SortKey(layer), SortKey(z), uint32_t(i), e});
    }
    const auto before = [](const SortItem& a, const SortItem& b)
    {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        if (a.z != b.z)
            return a.z < b.z;
        return a.order < b.order;
    };
    size_t descents = 0;
    for (size_t i = 1; i < sortScratch.size(); ++i)
    {
        if (before(sortScratch[i], sortScratch[i - 1]))
            ++descents;
    }
    constexpr size_t kFewDescents = 8;
    if (descents > kFewDescents)
    {
        std::sort(sortScratch.begin(), sortScratch.end(), before);
    }
    else if (descents > 0)
    {
        for (size_t i = 1; i < sortScratch.size(); ++i)
        {
            const SortItem item = sortScratch[i];
            size_t j = i;
            for (; j > 0 && before(item, sortScratch[j - 1]); --j)
                sortScratch[j] = sortScratch[j - 1];
            sortScratch[j] = item;
        }
    }
    for (size_t i = 0; i < sortScratch.size(); ++i)
        renderList[i] = sortScratch[i].entity;
    resortNeeded = false;
}

void CEntityManager::RegisterForRender(CEntity* entity)
{
    if (!entity || entity->inRenderList)
        return;
    FlushRenderRemovals();
    renderList.push_back(entity);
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
    renderList.erase(
        std::remove_if(renderList.begin(), renderList.end(), [](CEntity* e) { return !e->inRenderList; }),
        renderList.end());
}

void CEntityManager::Forget(CEntity* entity)
{
    if (entity->inRenderList)
        UnregisterFromRender(entity);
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
