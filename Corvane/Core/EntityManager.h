// Owner of every entity for its whole life.
//
// Keeps the entities in the order they joined, a render list sorted by layer
// and screen depth, a pending list of entities handed over since the last
// update, and the focus stack through which screens learn that they gained or
// lost the focus. New entities join, and destroyed ones are deleted, only at
// fixed points of the update, so no pass ever sees a list change under it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexFramework
{

class CEntity;

class CEntityManager
{
public:
    CEntityManager();
    ~CEntityManager();
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;

    // The manager that entities register with: the one alive that was made last.
    static CEntityManager* GetCurrent();

    // Hands an entity over; it joins at the end of the next Update.
    void AddEntity(CEntity* entity);
    // Takes an entity handed over since the last update back out of the
    // pending list, for an owner of its own; false when it is not there.
    bool RemovePendingEntity(CEntity* entity);

    // Deletes destroyed entities, updates the active ones, merges the new ones.
    void Update(float dt);
    // Sorts the render list when it changed, then renders every live entity of it.
    void Render();

    void RegisterForRender(CEntity* entity);
    void UnregisterFromRender(CEntity* entity);
    // The depth or layer of the entity changed: it and its subtree take their
    // new places at the next render, the rest of the list keeps its order.
    void DepthChanged(CEntity* entity);
    // The entity's chain of ancestors changed (attached, detached, its parent
    // deleted): its layer and screen depth may be others now, so it and its
    // subtree take their new places at the next render, as for DepthChanged.
    void ChainChanged(CEntity* entity);
    // Every entity of the render list takes its place again at the next render.
    void SetResortNeeded()
    {
        resortNeeded = true;
        resortAll = true;
    }
    bool IsResortNeeded() const { return resortNeeded; }

    void SetFocusTo(CEntity* entity);
    void ReleaseFocus(CEntity* entity);
    CEntity* GetFocusedEntity() const { return focusStack.empty() ? nullptr : focusStack.back(); }

    CEntity* FindEntityByName(const std::string& fullName) const;
    void DestroyEntity(CEntity* entity);
    void DestroyEntityByName(const std::string& fullName);

    const std::vector<CEntity*>& GetEntities() const { return allEntities; }
    const std::vector<CEntity*>& GetRenderList() const { return renderList; }
    const std::vector<CEntity*>& GetPendingEntities() const { return pendingEntities; }
    const std::vector<CEntity*>& GetFocusStack() const { return focusStack; }

private:
    friend class CEntity;

    // An entity's place in the render order: effective layer, then screen depth.
    struct SortKey
    {
        float layer;
        float z;
    };
    struct SortItem
    {
        SortKey key;
        uint32_t order; // its place in the list before the sort
        CEntity* entity;
    };

    // Takes an entity out of the render list in a batch: the flag is cleared now,
    // the list is compacted by FlushRenderRemovals.
    void MarkUnregistered(CEntity* entity);
    void FlushRenderRemovals();
    // Drops every pointer to an entity that is being deleted.
    void Forget(CEntity* entity);
    void DeletionPass();
    void UpdatePass(float dt);
    void MergePass();
    void SortRenderList();
    // Records the entity for placing again, with its new key.
    void TakeOut(CEntity* entity, uint32_t order);
    void Place(const SortItem& item); // appends it to the next render list
    void NoteMoved(CEntity* entity);
    void RemoveFromFocusStack(CEntity* entity);

    std::vector<CEntity*> allEntities;     // owning, in joining order
    std::vector<CEntity*> renderList;      // not owning
    std::vector<SortKey> renderKeys;       // the key of each entry of renderList, as it was placed by
    std::vector<CEntity*> pendingEntities; // owning, joined at the end of the next update
    std::vector<CEntity*> focusStack;      // not owning; the last element is the top
    bool resortNeeded = false;
    bool resortAll = false; // every entry is placed again, not only the moved ones

    // The render list is sorted up to sortedCount; entries registered since
    // are behind it. Entities whose depth or layer changed wait in movedRoots
    // (each once) with their subtrees; a sort takes out only those and the new
    // ones and merges them back, so a change costs what it moved plus one pass.
    size_t sortedCount = 0;
    std::vector<CEntity*> movedRoots;
    uint32_t sortStamp = 0;

    bool renderRemovalsPending = false;
    std::vector<CEntity*> doomed;     // scratch of the deletion pass
    std::vector<SortItem> moving;     // scratch of the render sort: what is placed again
    std::vector<uint32_t> leaving;    // scratch of the render sort: where those were
    std::vector<CEntity*> walk;       // scratch of the render sort: subtree walks
    std::vector<CEntity*> mergedList; // scratch of the render sort: the next render list
    std::vector<SortKey> mergedKeys;  // and its keys
};

} // namespace OrvexFramework
