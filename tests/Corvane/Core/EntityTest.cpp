/*
 * Checks how an entity tree combines transforms, layers and visibility from parent to child, and
 * how its links and render-list entries change as entities are attached, hidden, destroyed or
 * deleted. Apart from the live-count test, the tests build a Tree and read results back through
 * the entity's getters or through Listed and Unlisted. Those two compare the manager's render list
 * with the entity's own flag, so a disagreement between them shows up as a failure. The last test
 * holds its entities in unique_ptr and does not add them to the manager.
 */
#include "Corvane/Core/Entity.h"

#include "Corvane/Core/Effector.h"
#include "Corvane/Core/EngineGlobals.h"
#include "Corvane/Core/EntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using OrvexFramework::CEffector;
using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

namespace
{

constexpr float kPi = 3.14159265f;

// A tree owned by the test: a manager to register with, entities freed by the manager.
struct Tree
{
    CEntityManager manager;

    // Registers the entity before attaching it. The manager owns the returned pointer, so a test
    // must not delete it.
    CEntity* Make(const char* name = "", CEntity* parent = nullptr)
    {
        auto* e = new CEntity;
        e->SetName(name);
        manager.AddEntity(e);
        if (parent)
            e->AttachTo(parent);
        return e;
    }
    // The count must be exactly one, so an entity entered twice fails just like a missing one.
    bool Listed(const CEntity* e) const
    {
        const auto& list = manager.GetRenderList();
        return std::count(list.begin(), list.end(), e) == 1 && e->IsInRenderList();
    }
    // Not the negation of Listed: an entity whose flag and list entry disagree satisfies neither,
    // so absence needs this check as well as a false Listed.
    bool Unlisted(const CEntity* e) const
    {
        const auto& list = manager.GetRenderList();
        return std::count(list.begin(), list.end(), e) == 0 && !e->IsInRenderList();
    }
};

// Local transform of one entity, relative to its parent, with the angle in radians.
struct Frame
{
    float x, y, angle, scaleX, scaleY;
};

struct RoundTripCase
{
    const char* label;
    Frame grandparent;
    Frame parent;
    float targetX, targetY;
};

// Sets local values, so it gives the same result before or after the entity is attached.
void Apply(CEntity* e, const Frame& f)
{
    e->SetXY(f.x, f.y);
    e->SetAngle(f.angle);
    e->SetScaleX(f.scaleX);
    e->SetScaleY(f.scaleY);
}

} // namespace

TEST(EntityTest, ScreenPositionSettersRoundTripUnderScaledAndRotatedParents)
{
    // For "scaled parent" the target (40, -12) lies (35, -19) away from the parent at (5, 7).
    // Dividing by its scale (2, 3) gives the child a local position of (17.5, -6.33), which must
    // map back to the target.
    const RoundTripCase cases[] = {
        {"no transform", {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, 10, 20},
        {"scaled parent", {0, 0, 0, 1, 1}, {5, 7, 0, 2, 3}, 40, -12},
        {"scaled grandparent", {100, 50, 0, 4, 0.5f}, {5, 7, 0, 2, 3}, 40, -12},
        {"negative scale", {10, 10, 0, -1, 1}, {3, 4, 0, 2, -2}, 1, 2},
        {"rotated parent", {0, 0, 0, 1, 1}, {30, 40, kPi / 3, 1, 1}, -7, 9},
        {"rotated and scaled chain", {20, -5, kPi / 6, 2, 1.5f}, {8, 3, kPi / 4, 0.5f, 3}, 55, 66},
    };
    for (const RoundTripCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh tree per case, so no transform is carried over from the case before.
        Tree tree;
        CEntity* grand = tree.Make();
        CEntity* parent = tree.Make("", grand);
        CEntity* child = tree.Make("", parent);
        Apply(grand, c.grandparent);
        Apply(parent, c.parent);

        // Both axes are set in one call because under a rotated parent each local coordinate
        // depends on both screen coordinates.
        child->SetScrXY(c.targetX, c.targetY);
        EXPECT_NEAR(child->GetScrX(), c.targetX, 1e-3);
        EXPECT_NEAR(child->GetScrY(), c.targetY, 1e-3);

        // The one-axis setters ignore rotation, so they round-trip only without it.
        if (c.parent.angle == 0 && c.grandparent.angle == 0)
        {
            // The targets are swapped, so a setter that did nothing would leave the values of
            // SetScrXY and fail: 40 and -12 become -12 and 40.
            child->SetScrX(c.targetY);
            child->SetScrY(c.targetX);
            EXPECT_NEAR(child->GetScrX(), c.targetY, 1e-3);
            EXPECT_NEAR(child->GetScrY(), c.targetX, 1e-3);
        }
    }
}

TEST(EntityTest, ScreenValuesCombineDownTheChain)
{
    Tree tree;
    CEntity* parent = tree.Make();
    CEntity* child = tree.Make("", parent);
    // The two axes get different scales so that a mix-up of x and y changes the results below.
    parent->SetXY(10, 20);
    parent->SetAngle(kPi / 2);
    parent->SetScaleX(2);
    parent->SetScaleY(3);
    parent->SetOpacity(0.5f);
    parent->SetZ(1);
    child->SetXY(1, 1);
    child->SetAngle(0.25f);
    child->SetScaleX(4);
    child->SetOpacity(0.5f);
    child->SetZ(2);

    // x is scaled by 2, y by 3, then rotated by a quarter turn.
    EXPECT_EQ(child->GetPosition(), hgeVector(1, 1));
    EXPECT_EQ(child->GetPos(), hgeVector(1, 1));
    // The local point (1, 1) scales to (2, 3), turns to (-3, 2), and is then moved by the parent's
    // (10, 20) to (7, 22).
    EXPECT_NEAR(child->GetScrX(), 10 - 3, 1e-4);
    EXPECT_NEAR(child->GetScrY(), 20 + 2, 1e-4);
    // The same sum without the turn: 10 + 2 and 20 + 3.
    EXPECT_NEAR(child->GetScrXNoRotation(), 12, 1e-4);
    EXPECT_NEAR(child->GetScrYNoRotation(), 23, 1e-4);
    EXPECT_NEAR(child->GetScrAngle(), kPi / 2 + 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(child->GetScrScaleX(), 8);
    // The child's y scale was not set and counts as 1, so the parent's 3 comes through unchanged.
    EXPECT_FLOAT_EQ(child->GetScrScaleY(), 3);
    // The single-value scale getters follow the x axis: 2 * 4 = 8 on screen and 4 locally,
    // although y differs.
    EXPECT_FLOAT_EQ(child->GetScrScale(), 8);
    EXPECT_FLOAT_EQ(child->GetScale(), 4);
    // Opacity multiplies down the chain (0.5 * 0.5), while z below adds up (1 + 2).
    EXPECT_FLOAT_EQ(child->GetScrOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(child->GetScrZ(), 3);

    // Screen setters store a local value with the parent's share taken out: 1 / 2 = 0.5 for x and
    // 6 / 3 = 2 for y.
    child->SetScrScaleX(1);
    child->SetScrScaleY(6);
    EXPECT_FLOAT_EQ(child->GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(child->GetScaleY(), 2);
    // Because z adds up, the parent's 1 is subtracted: 10 - 1 = 9.
    child->SetScrZ(10);
    EXPECT_FLOAT_EQ(child->GetZ(), 9);
    child->SetScrOpacity(0.4f);
    EXPECT_FLOAT_EQ(child->GetScrOpacity(), 0.4f);
    // Opacity is limited to 1, so a value above the range is cut down and not stored as given.
    child->SetOpacity(3);
    EXPECT_FLOAT_EQ(child->GetOpacity(), 1);
}

// Layer 0 means "take it from the parent". The loop up the chain ends at the first other value,
// and a negative one such as -2 counts as set.
TEST(EntityTest, EffectiveLayerComesFromTheNearestNonZeroLayer)
{
    Tree tree;
    CEntity* root = tree.Make();
    CEntity* mid = tree.Make("", root);
    CEntity* leaf = tree.Make("", mid);
    EXPECT_EQ(leaf->GetLayer(), 0);
    root->SetLayer(5);
    EXPECT_EQ(leaf->GetLayer(), 5);
    mid->SetLayer(-2);
    EXPECT_EQ(leaf->GetLayer(), -2);
    leaf->SetLayer(7);
    EXPECT_EQ(leaf->GetLayer(), 7);
}

TEST(EntityTest, RenderMembershipFollowsEveryAncestor)
{
    enum Change
    {
        HideParent,
        MakeParentInvisible,
        HideGrandparent,
        MakeGrandparentInvisible,
        HideChild,
        MakeChildInvisible,
        DestroyParent
    };
    // The expected states hold right after the change, with no manager update in between.
    struct Case
    {
        const char* label;
        Change change;
        bool parentListed, childListed;
    };
    const Case cases[] = {
        {"hidden parent", HideParent, false, false},
        {"invisible parent", MakeParentInvisible, false, false},
        {"hidden grandparent", HideGrandparent, false, false},
        {"invisible grandparent", MakeGrandparentInvisible, false, false},
        {"hidden child", HideChild, true, false},
        {"invisible child", MakeChildInvisible, true, false},
        {"destroyed parent", DestroyParent, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Tree tree;
        CEntity* grand = tree.Make();
        CEntity* parent = tree.Make("", grand);
        CEntity* child = tree.Make("", parent);
        tree.manager.Update(0);
        // An assertion that ends the test, because the later checks mean nothing unless all three
        // start out listed.
        ASSERT_TRUE(tree.Listed(grand) && tree.Listed(parent) && tree.Listed(child));

        // Take out, then attach a fresh child below: it must not enter either.
        switch (c.change)
        {
        case HideParent:
            parent->Hide();
            break;
        case MakeParentInvisible:
            parent->SetVisible(false);
            break;
        case HideGrandparent:
            grand->Hide();
            break;
        case MakeGrandparentInvisible:
            grand->SetVisible(false);
            break;
        case HideChild:
            child->Hide();
            break;
        case MakeChildInvisible:
            child->SetVisible(false);
            break;
        case DestroyParent:
            // Destroy is followed by an explicit membership update, so the list can be checked
            // without running the manager.
            parent->Destroy();
            parent->UpdateRenderMembership();
            break;
        }
        EXPECT_EQ(tree.Listed(parent), c.parentListed);
        EXPECT_EQ(tree.Listed(child), c.childListed);
        // Where the child is expected out, its flag and the list must also agree that it is.
        EXPECT_TRUE(c.childListed || tree.Unlisted(child));
        // Destruction has no undo, so this case ends before the part that restores the subtree.
        if (c.change == DestroyParent)
            continue;
        // Attached two levels below the changed parent, so it has to look further up than its
        // direct parent to learn that it must stay out.
        CEntity* late = tree.Make("", child);
        tree.manager.Update(0);
        EXPECT_EQ(tree.Listed(late), c.childListed);

        // Undoing the change brings the whole subtree back (a destroyed one stays out).
        switch (c.change)
        {
        case HideParent:
            parent->Show();
            break;
        case MakeParentInvisible:
            parent->SetVisible(true);
            break;
        case HideGrandparent:
            grand->Show();
            break;
        case MakeGrandparentInvisible:
            grand->SetVisible(true);
            break;
        case HideChild:
            child->Show();
            break;
        case MakeChildInvisible:
            child->SetVisible(true);
            break;
        case DestroyParent:
            break;
        }
        // No update runs after the undo: showing an ancestor must itself enter the subtree,
        // including the late entity that was not listed before.
        EXPECT_TRUE(tree.Listed(parent) && tree.Listed(child) && tree.Listed(late));
    }
}

TEST(EntityTest, ChildAttachedToHiddenParentStaysOutUntilShown)
{
    Tree tree;
    CEntity* parent = tree.Make();
    parent->Hide();
    CEntity* child = tree.Make();
    tree.manager.Update(0);
    EXPECT_TRUE(tree.Listed(child));
    // Attaching alone takes the child out of the list, without waiting for the next update.
    child->AttachTo(parent);
    EXPECT_TRUE(tree.Unlisted(child));
    // The child was not hidden itself; both getters report the state that results from its
    // ancestors.
    EXPECT_TRUE(child->IsHidden());
    EXPECT_FALSE(child->IsVisible());
    parent->Show();
    EXPECT_TRUE(tree.Listed(parent) && tree.Listed(child));
}

TEST(EntityTest, AttachDetachAndLoops)
{
    Tree tree;
    CEntity* a = tree.Make("a");
    CEntity* b = tree.Make("b");
    CEntity* c = tree.Make("c");
    c->AttachTo(b);
    // Attaching again to the same parent must not add a second entry to its child list.
    c->AttachTo(b);
    EXPECT_EQ(b->GetChildren().size(), 1u);
    // A null parent is ignored and does not detach; Detach is the call for that.
    c->AttachTo(nullptr);
    EXPECT_EQ(c->GetParent(), b);

    b->AttachTo(a);
    a->AttachTo(c); // c is below a: refused
    EXPECT_EQ(a->GetParent(), nullptr);
    a->AttachTo(a);
    EXPECT_EQ(a->GetParent(), nullptr);
    // The full name joins the names from the root down with dots. HasFullName wants the whole of
    // it, so a mere ending, an extra leading letter or a misplaced dot does not match.
    EXPECT_EQ(c->GetFullName(), "a.b.c");
    EXPECT_TRUE(c->HasFullName("a.b.c"));
    EXPECT_FALSE(c->HasFullName("b.c"));
    EXPECT_FALSE(c->HasFullName("xa.b.c"));
    EXPECT_FALSE(c->HasFullName("a.bc"));

    // Both sides of the link go: the parent's child list and the child's parent pointer. The full
    // name then shrinks to the entity's own name.
    c->Detach();
    EXPECT_FALSE(b->HasChilds());
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(c->GetFullName(), "c");
}

TEST(EntityTest, DestroyMarksTheSubtree)
{
    Tree tree;
    CEntity* root = tree.Make();
    CEntity* child = tree.Make("", root);
    CEntity* grandchild = tree.Make("", child);
    root->Destroy();
    for (CEntity* e : {root, child, grandchild})
    {
        EXPECT_FALSE(e->IsAlive());
        EXPECT_FALSE(e->IsActive());
        EXPECT_FALSE(e->IsVisible());
    }
    // Destroy marks entities but leaves the links in place, unlike DestroyEffectors and
    // DestroyChildren below, which also empty the child list.
    EXPECT_EQ(child->GetParent(), root);
}

TEST(EntityTest, DestroyChildrenAndDestroyEffectors)
{
    Tree tree;
    CEntity* root = tree.Make();
    CEntity* plain = tree.Make("", root);
    auto* effector = new CEffector;
    tree.manager.AddEntity(effector);
    effector->AttachTo(root);
    // An ordinary entity under the effector, to show that destroying the effector takes its whole
    // subtree with it.
    CEntity* underEffector = tree.Make("", effector);

    root->DestroyEffectors();
    // The plain child stays in the list, since only effectors are picked out.
    EXPECT_EQ(root->GetChildren(), std::vector<CEntity*>{plain});
    EXPECT_FALSE(effector->IsAlive());
    EXPECT_FALSE(underEffector->IsAlive());
    EXPECT_TRUE(plain->IsAlive());

    CEntity* second = tree.Make("", root);
    root->DestroyChildren();
    EXPECT_FALSE(root->HasChilds());
    EXPECT_FALSE(plain->IsAlive());
    EXPECT_FALSE(second->IsAlive());
    EXPECT_TRUE(root->IsAlive());
}

TEST(EntityTest, EffectorIsUpdatedButNeverDrawn)
{
    Tree tree;
    auto* effector = new CEffector;
    tree.manager.AddEntity(effector);
    tree.manager.Update(0);
    EXPECT_TRUE(effector->IsActive());
    EXPECT_TRUE(tree.Unlisted(effector));
}

TEST(EntityTest, LiveCountFollowsConstructionAndDestruction)
{
    // Compared with a starting value, because the counter is global and may already count other
    // entities.
    const int before = OrvexFramework::liveEntityCount;
    {
        CEntity a;
        auto b = std::make_unique<CEntity>();
        EXPECT_EQ(OrvexFramework::liveEntityCount, before + 2);
    }
    EXPECT_EQ(OrvexFramework::liveEntityCount, before);
}

TEST(EntityTest, DeletingAChildOrParentLeavesNoDanglingLinks)
{
    // Declared first and so destroyed last, which keeps the manager alive until the remaining
    // entities are gone.
    Tree tree;
    auto parent = std::make_unique<CEntity>();
    auto child = std::make_unique<CEntity>();
    auto grandchild = std::make_unique<CEntity>();
    child->AttachTo(parent.get());
    grandchild->AttachTo(child.get());
    // Attaching was enough to enter the render list, although no entity here was added to the
    // manager.
    EXPECT_TRUE(tree.Listed(grandchild.get()));

    // Deleting the middle entity does not delete the one below. It clears the links on both sides,
    // so neither neighbour points to freed memory.
    child.reset();
    EXPECT_FALSE(parent->HasChilds());
    EXPECT_EQ(grandchild->GetParent(), nullptr);
    grandchild.reset(); // was in the render list without being in the manager
    // The parent is still alive but was neither added nor attached to anything, so an empty list
    // is right.
    EXPECT_TRUE(tree.manager.GetRenderList().empty());
}
