/*
 * Keeps a tree of nodes with local transforms and derives screen values by walking the parent
 * chain at each call, so no cached value goes stale when an ancestor moves. Setters write the
 * local value, then pass OnMove or OnScale down the subtree or report a depth change to the
 * current manager. Hide, Show, SetVisible and AttachTo also re-walk the subtree to correct its
 * render-list membership. Destroy sets flags down the subtree; deletion waits for the manager's
 * deletion pass. Without a current manager those reports are skipped and the tree still works.
 */
#include "Corvane/Core/Entity.h"

#include "Corvane/Core/Effector.h"
#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace OrvexFramework
{

CEntity::CEntity() : engine(CEngineContext::GetCurrent()) {}

// The order matters: Detach reports a chain change, which enters this entity in the manager's list
// of moved roots, and Forget at the end takes it out again. With Forget first, the next sort would
// walk a deleted entity.
CEntity::~CEntity()
{
    // Done here because the name member is already gone when the base class destructors run.
    EndHandles(name);
    Detach();
    CEntityManager* manager = CEntityManager::GetCurrent();
    // Children that outlive it become roots, placed by their own chain at the next sort.
    for (CEntity* child : children)
    {
        // The link is cleared directly, since Detach would erase from the children list this loop
        // is iterating over.
        child->parent = nullptr;
        if (manager)
            manager->ChainChanged(child);
    }
    // An entity deleted by someone other than the manager (a script-owned one)
    // must not leave a dangling pointer in the render list or the focus stack.
    if (manager)
        manager->Forget(this);
}

void CEntity::Update(float) {}
void CEntity::Render() {}
bool CEntity::IsAlive()
{
    return !destroyed;
}
void CEntity::Hide()
{
    hidden = true;
    UpdateRenderMembership();
}
void CEntity::Show()
{
    hidden = false;
    UpdateRenderMembership();
}
void CEntity::Stop()
{
    paused = true;
}
void CEntity::Go()
{
    paused = false;
}
void CEntity::OnGainFocus() {}
void CEntity::OnLostFocus() {}
void CEntity::OnAdded() {}
void CEntity::OnAttached() {}
void CEntity::OnMove()
{
    // Indexing with a fresh size check, here and in OnScale, keeps the loop valid if a child's
    // override changes the list, where an iterator could dangle.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->OnMove();
}
void CEntity::OnScale()
{
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->OnScale();
}

// --- local transform -------------------------------------------------------

void CEntity::SetX(float v)
{
    x = v;
    OnMove();
}

void CEntity::SetY(float v)
{
    y = v;
    OnMove();
}

void CEntity::SetXY(float vx, float vy)
{
    x = vx;
    y = vy;
    OnMove();
}

// Reporting this entity alone is enough: the sort walks down from it and works out new keys for
// its whole subtree.
void CEntity::SetZ(float v)
{
    z = v;
    if (CEntityManager* manager = CEntityManager::GetCurrent())
        manager->DepthChanged(this);
}

void CEntity::SetLayer(float v)
{
    layer = v;
    if (CEntityManager* manager = CEntityManager::GetCurrent())
        manager->DepthChanged(this);
}

void CEntity::SetOpacity(float v)
{
    opacity = std::clamp(v, 0.0f, 1.0f);
}

void CEntity::SetScale(float v)
{
    scaleX = v;
    scaleY = v;
    OnScale();
}

void CEntity::SetScaleX(float v)
{
    scaleX = v;
    OnScale();
}

void CEntity::SetScaleY(float v)
{
    scaleY = v;
    OnScale();
}

float CEntity::GetScale() const
{
    return std::max(scaleX, scaleY);
}

// --- screen values ---------------------------------------------------------

float CEntity::GetScrX() const
{
    if (!parent)
        return x;
    const float a = parent->GetScrAngle();
    return parent->GetScrX() + x * parent->GetScrScaleX() * std::cos(a) -
           y * parent->GetScrScaleY() * std::sin(a);
}

float CEntity::GetScrY() const
{
    if (!parent)
        return y;
    const float a = parent->GetScrAngle();
    return parent->GetScrY() + x * parent->GetScrScaleX() * std::sin(a) +
           y * parent->GetScrScaleY() * std::cos(a);
}

float CEntity::GetScrXNoRotation() const
{
    return parent ? parent->GetScrXNoRotation() + x * parent->GetScrScaleX() : x;
}

float CEntity::GetScrYNoRotation() const
{
    return parent ? parent->GetScrYNoRotation() + y * parent->GetScrScaleY() : y;
}

// Depths add up along the chain, from this entity to the root. The render sort sums in the same
// order.
float CEntity::GetScrZ() const
{
    float sum = 0.0f;
    for (const CEntity* e = this; e; e = e->parent)
        sum += e->z;
    return sum;
}

float CEntity::GetScrAngle() const
{
    return parent ? parent->GetScrAngle() + angle : angle;
}

float CEntity::GetScrOpacity() const
{
    return parent ? parent->GetScrOpacity() * opacity : opacity;
}

float CEntity::GetScrScaleX() const
{
    return parent ? parent->GetScrScaleX() * scaleX : scaleX;
}

float CEntity::GetScrScaleY() const
{
    return parent ? parent->GetScrScaleY() * scaleY : scaleY;
}

// Compares the finished products per axis: a parent scaled 2 by 1 with a child scaled 1 by 3 gives
// 2 and 3, so 3, not the 6 that multiplying the larger values would give.
float CEntity::GetScrScale() const
{
    return std::max(GetScrScaleX(), GetScrScaleY());
}

// Zero means "inherit", so layers replace rather than add: own layer 0 under a parent with 5 and a
// grandparent with 3 gives 5.
float CEntity::GetLayer() const
{
    for (const CEntity* e = this; e; e = e->parent)
    {
        if (e->layer != 0.0f)
            return e->layer;
    }
    return 0.0f;
}

// The position setters undo the parent's screen scale (the product of the
// scales up the chain), which is what GetScrX/GetScrY multiply by.
void CEntity::SetScrX(float v)
{
    x = parent ? (v - parent->GetScrX()) / parent->GetScrScaleX() : v;
    OnMove();
}

void CEntity::SetScrY(float v)
{
    y = parent ? (v - parent->GetScrY()) / parent->GetScrScaleY() : v;
    OnMove();
}

// Inverts GetScrX and GetScrY: subtract the parent's position, rotate back by the negated angle,
// then divide by the scale. Both axes are solved together because rotation mixes them. For the
// parent at (100, 50), scale 2 and a quarter turn, asking for (100, 70) gives the local (10, 0)
// again.
void CEntity::SetScrXY(float sx, float sy)
{
    if (!parent)
    {
        SetXY(sx, sy);
        return;
    }
    const float dx = sx - parent->GetScrX();
    const float dy = sy - parent->GetScrY();
    const float a = -parent->GetScrAngle();
    const float c = std::cos(a);
    const float s = std::sin(a);
    x = (c * dx - s * dy) / parent->GetScrScaleX();
    y = (s * dx + c * dy) / parent->GetScrScaleY();
    OnMove();
}

void CEntity::SetScrZ(float v)
{
    z = parent ? v - parent->GetScrZ() : v;
    if (CEntityManager* manager = CEntityManager::GetCurrent())
        manager->DepthChanged(this);
    OnMove();
}

void CEntity::SetScrScaleX(float v)
{
    scaleX = parent ? v / parent->GetScrScaleX() : v;
    OnScale();
}

void CEntity::SetScrScaleY(float v)
{
    scaleY = parent ? v / parent->GetScrScaleY() : v;
    OnScale();
}

void CEntity::SetScrScale(float v)
{
    scaleX = parent ? v / parent->GetScrScaleX() : v;
    scaleY = parent ? v / parent->GetScrScaleY() : v;
    OnScale();
}

// The clamp applies to the screen value, so the local one may exceed 1: asking for 0.8 under a
// parent at 0.5 stores 1.6.
void CEntity::SetScrOpacity(float v)
{
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    opacity = parent ? clamped / parent->GetScrOpacity() : clamped;
}

// --- tree ------------------------------------------------------------------

bool CEntity::IsAncestorOf(const CEntity* other) const
{
    for (const CEntity* e = other ? other->parent : nullptr; e; e = e->parent)
    {
        if (e == this)
            return true;
    }
    return false;
}

void CEntity::AttachTo(CEntity* newParent)
{
    // Attaching to itself or to one of its own descendants would make a loop
    // that every screen-value walk would follow for ever.
    if (!newParent || newParent == this || IsAncestorOf(newParent))
        return;
    Detach();
    parent = newParent;
    newParent->children.push_back(this);
    if (CEntityManager* manager = CEntityManager::GetCurrent())
        manager->ChainChanged(this);
    // Needs the new parent in place, because the ancestors' flags decide whether this subtree is
    // drawn.
    UpdateRenderMembership();
    OnAttached();
}

void CEntity::Detach()
{
    if (!parent)
        return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
    if (CEntityManager* manager = CEntityManager::GetCurrent())
        manager->ChainChanged(this);
}

void CEntity::Destroy()
{
    MarkDestroyed();
}

// Flags the whole subtree so that children are deleted along with their parent instead of
// surviving as roots.
void CEntity::MarkDestroyed()
{
    destroyed = true;
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->MarkDestroyed();
}

// Detach shrinks the list, which ends the loop. Taking the last child avoids shifting the others.
void CEntity::DestroyChildren()
{
    while (!children.empty())
    {
        CEntity* child = children.back();
        child->MarkDestroyed();
        child->Detach();
    }
}

void CEntity::DestroyEffectors()
{
    // The index stays put after a removal, because the next child has moved into that slot.
    for (size_t i = 0; i < children.size();)
    {
        CEntity* child = children[i];
        if (dynamic_cast<CEffector*>(child))
        {
            child->MarkDestroyed();
            child->Detach(); // removes children[i]
        }
        else
        {
            ++i;
        }
    }
}

std::string CEntity::GetFullName() const
{
    return parent ? parent->GetFullName() + "." + name : name;
}

bool CEntity::HasFullName(const std::string& fullName) const
{
    // Match the names from this entity up to the root against the text from its end.
    size_t end = fullName.size();
    // For "root.menu.ok" asked of "ok", end goes from 12 to 10, past the dot to 9, then 5, 4 and
    // finally 0 at the root, a match. The size test comes first so that the subtraction cannot
    // wrap below zero.
    for (const CEntity* e = this; e; e = e->parent)
    {
        const std::string& own = e->name;
        if (own.size() > end || fullName.compare(end - own.size(), own.size(), own) != 0)
            return false;
        end -= own.size();
        if (!e->parent)
            return end == 0;
        if (end == 0 || fullName[end - 1] != '.')
            return false;
        --end;
    }
    return false;
}

// --- state -----------------------------------------------------------------

bool CEntity::IsHidden() const
{
    for (const CEntity* e = this; e; e = e->parent)
    {
        if (e->hidden)
            return true;
    }
    return false;
}

bool CEntity::IsPaused() const
{
    for (const CEntity* e = this; e; e = e->parent)
    {
        if (e->paused)
            return true;
    }
    return false;
}

void CEntity::SetVisible(bool v)
{
    visible = v;
    UpdateRenderMembership();
}

// The hidden flag counts along the whole chain, but visible and destroyed are read from this
// entity alone; AncestorsShown checks all three on the ancestors.
bool CEntity::IsVisible() const
{
    return visible && !destroyed && !IsHidden();
}

// Pausing reaches descendants through the chain, while clearing active stops just this entity's
// updates.
bool CEntity::IsActive() const
{
    return active && !destroyed && !IsPaused();
}

// --- render-list membership --------------------------------------------------

bool CEntity::AncestorsShown() const
{
    for (const CEntity* e = parent; e; e = e->parent)
    {
        if (!e->visible || e->destroyed || e->hidden)
            return false;
    }
    return true;
}

void CEntity::UpdateRenderMembership()
{
    CEntityManager* manager = CEntityManager::GetCurrent();
    if (!manager)
        return;
    UpdateRenderMembership(*manager, AncestorsShown());
    // The walk merely marks entities that leave, so the list is compacted once here rather than
    // once per entity.
    manager->FlushRenderRemovals();
}

// An entity is drawn when it and every ancestor are visible, not destroyed and
// not hidden: a parent that is not drawn takes its whole subtree out.
void CEntity::UpdateRenderMembership(CEntityManager& manager, bool ancestorsShown)
{
    const bool shown = ShownBy(ancestorsShown);
    if (shown && !inRenderList)
        manager.RegisterForRender(this);
    else if (!shown && inRenderList)
        manager.MarkUnregistered(this);
    // The result is handed down, sparing each descendant its own walk up the chain.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->UpdateRenderMembership(manager, shown);
}

} // namespace OrvexFramework
