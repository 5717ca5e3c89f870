/*
 * Exercises an entity manager with probes that write their callbacks into a journal, so the tests
 * compare the exact order of events. AddEntity puts an entity on a pending list; Update first
 * deletes what was destroyed earlier, then updates the running entities, then merges the pending
 * ones, which is why tests call Update once before they look at the result. Destroy just marks an
 * entity, and a later Update deletes it. Render draws by layer, then screen depth, with ties in
 * their former order, and sorts when a change has asked for it. The last tests compare that
 * sorting with a plain stable sort.
 */
#include "Corvane/Core/EntityManager.h"

#include "Corvane/Core/EngineGlobals.h"
#include "Corvane/Core/Entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

namespace
{

// An entity that writes what happens to it into a shared journal.
class Probe : public CEntity
{
public:
    // The journal is held by reference and written to even in the destructor, so it has to outlive
    // the probe.
    Probe(std::vector<std::string>& journal_, const std::string& label) : journal(journal_)
    {
        SetName(label);
    }
    ~Probe() override { journal.push_back("delete " + name); }
    void Update(float) override
    {
        // Written before the hook runs, so whatever the hook causes comes later in the journal.
        journal.push_back("update " + name);
        if (onUpdate)
            onUpdate();
    }
    void Render() override { journal.push_back("render " + name); }
    void OnGainFocus() override { journal.push_back("gain " + name); }
    void OnLostFocus() override { journal.push_back("lost " + name); }
    void OnAdded() override { journal.push_back("added " + name); }

    std::vector<std::string>& journal;
    std::function<void()> onUpdate;
};

struct Fixture
{
    // Declared before the manager and so destroyed after it: the manager deletes its entities in
    // its destructor, and they still write here.
    std::vector<std::string> journal;
    CEntityManager manager;

    // The manager owns the probe from AddEntity on, so tests do not delete it, and the pointer is
    // dead once an Update has deleted a destroyed probe. "added" is written here, at once, not
    // when the entity is merged.
    Probe* Make(const std::string& label, CEntity* parent = nullptr)
    {
        auto* p = new Probe(journal, label);
        manager.AddEntity(p);
        if (parent)
            p->AttachTo(parent);
        return p;
    }
    // Empties the journal as it reads it, so a check sees just the lines written since the last
    // Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(EntityManagerTest, NewEntitiesJoinAtTheEndOfTheUpdateAndRunFromTheNext)
{
    Fixture f;
    Probe* a = f.Make("a");
    EXPECT_EQ(f.Take(), Lines{"added a"});
    EXPECT_EQ(f.manager.GetPendingEntities().size(), 1u);

    f.manager.Update(0.1f); // merged, not updated
    EXPECT_EQ(f.Take(), Lines{});
    EXPECT_EQ(f.manager.GetEntities().size(), 1u);

    // Adds an entity in the middle of the update pass. It goes to the pending list, so the pass
    // neither visits it nor has its list changed while walking it.
    a->onUpdate = [&]
    {
        f.Make("b");
        a->onUpdate = nullptr;
    };
    f.manager.Update(0.1f);
    EXPECT_EQ(f.Take(), (Lines{"update a", "added b"}));
    f.manager.Update(0.1f);
    EXPECT_EQ(f.Take(), (Lines{"update a", "update b"}));
}

// Pausing and destroying act on a whole subtree, while SetActive(false) silences one entity and
// lets its children run. Visibility has no say in updating.
TEST(EntityManagerTest, UpdatePassSkipsWhatIsInactivePausedOrDestroyed)
{
    struct Case
    {
        const char* label;
        std::function<void(Probe* root, Probe* mid, Probe* leaf)> change;
        Lines updated;
    };
    const Case cases[] = {
        {"all running", [](Probe*, Probe*, Probe*) {}, {"update root", "update mid", "update leaf"}},
        {"paused root stops the tree", [](Probe* r, Probe*, Probe*) { r->Stop(); }, {}},
        {"paused mid stops below it", [](Probe*, Probe* m, Probe*) { m->Stop(); }, {"update root"}},
        {"inactive mid only stops itself",
         [](Probe*, Probe* m, Probe*) { m->SetActive(false); },
         {"update root", "update leaf"}},
        {"hidden and invisible still run",
         [](Probe* r, Probe* m, Probe*)
         {
             r->Hide();
             m->SetVisible(false);
         },
         {"update root", "update mid", "update leaf"}},
        {"resumed after pause",
         [](Probe* r, Probe*, Probe*) { r->Stop(), r->Go(); },
         {"update root", "update mid", "update leaf"}},
        {"destroyed mid takes its subtree", [](Probe*, Probe* m, Probe*) { m->Destroy(); }, {"update root"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Fixture f;
        Probe* root = f.Make("root");
        Probe* mid = f.Make("mid", root);
        Probe* leaf = f.Make("leaf", mid);
        // Merges the three; pending entities are not updated, so without this the later pass would
        // find nothing to run.
        f.manager.Update(0);
        f.Take();
        c.change(root, mid, leaf);
        // The destroyed ones are deleted first, then the rest update.
        f.manager.Update(0);
        Lines updated;
        for (const std::string& line : f.Take())
        {
            // True for lines that begin with "update"; the destroyed case also writes "delete"
            // lines, which are not the matter here.
            if (line.rfind("update", 0) == 0)
                updated.push_back(line);
        }
        EXPECT_EQ(updated, c.updated);
    }
}

TEST(EntityManagerTest, ChangesDuringThePassAffectLaterEntities)
{
    Fixture f;
    Probe* first = f.Make("first");
    Probe* second = f.Make("second");
    Probe* third = f.Make("third");
    Probe* fourth = f.Make("fourth", third);
    f.manager.Update(0);
    f.Take();

    // Runs first in the pass and changes entities that come after it. The pass has to look at
    // their state when it reaches them, not when it starts.
    first->onUpdate = [&]
    {
        second->Destroy();
        third->Stop();
        first->onUpdate = nullptr;
    };
    f.manager.Update(0);
    // second is skipped as destroyed, third as paused, and fourth because its parent is paused.
    EXPECT_EQ(f.Take(), Lines{"update first"});
    EXPECT_EQ(f.manager.GetEntities().size(), 4u); // deleted only at the next update

    f.manager.Update(0);
    // The deletion comes before the updates; third is still paused and keeps fourth silent too.
    EXPECT_EQ(f.Take(), (Lines{"delete second", "update first"}));
    EXPECT_EQ(f.manager.GetEntities().size(), 3u);
    (void)fourth;
}

// An entity destroyed while pending is still merged by the next Update, which has already done its
// deletions, and goes in the one after. DestroyEntityByName reaches it as well, although
// FindEntityByName does not find pending entities.
TEST(EntityManagerTest, CreatedAndDestroyedInOneFrameIsReallyDestroyed)
{
    struct Case
    {
        const char* label;
        std::function<void(CEntityManager&, Probe*)> destroy;
    };
    const Case cases[] = {
        {"Destroy", [](CEntityManager&, Probe* p) { p->Destroy(); }},
        {"DestroyEntity", [](CEntityManager& m, Probe* p) { m.DestroyEntity(p); }},
        {"DestroyEntityByName", [](CEntityManager& m, Probe*) { m.DestroyEntityByName("fresh"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Fixture f;
        const int before = OrvexFramework::liveEntityCount;
        Probe* fresh = f.Make("fresh");
        c.destroy(f.manager, fresh);
        f.manager.Update(0); // merged, not drawn
        EXPECT_TRUE(f.manager.GetRenderList().empty());
        f.manager.Update(0);
        // The two updates wrote no "update fresh": being merged does not bring a destroyed entity
        // back to life.
        EXPECT_EQ(f.Take(), (Lines{"added fresh", "delete fresh"}));
        EXPECT_EQ(OrvexFramework::liveEntityCount, before);
    }
}

// A full name is the parent's name, a dot and the entity's own, so the two entities called "b" are
// told apart as "a.b" and "b".
TEST(EntityManagerTest, LookupsUseTheFullName)
{
    Fixture f;
    Probe* a = f.Make("a");
    Probe* b = f.Make("b", a);
    Probe* lone = f.Make("b");
    EXPECT_EQ(f.manager.FindEntityByName("a.b"), nullptr); // not merged yet
    f.manager.Update(0);
    EXPECT_EQ(f.manager.FindEntityByName("a.b"), b);
    EXPECT_EQ(f.manager.FindEntityByName("b"), lone);
    EXPECT_EQ(f.manager.FindEntityByName("a"), a);
    EXPECT_EQ(f.manager.FindEntityByName(""), nullptr);
    EXPECT_EQ(f.manager.FindEntityByName("a.c"), nullptr);

    // Lives on the stack, so a manager that marked it and later deleted it would free memory it
    // does not own.
    CEntity stranger;
    f.manager.DestroyEntity(&stranger); // not managed: ignored
    EXPECT_TRUE(stranger.IsAlive());
    f.manager.DestroyEntityByName("");
    f.manager.DestroyEntityByName("a.b");
    EXPECT_FALSE(b->IsAlive());
    EXPECT_TRUE(lone->IsAlive());
}

TEST(EntityManagerTest, RenderOrderIsLayerThenScreenDepthAndStable)
{
    Fixture f;
    Probe* back = f.Make("back");
    Probe* front = f.Make("front");
    Probe* tieA = f.Make("tieA");
    Probe* tieB = f.Make("tieB");
    Probe* deep = f.Make("deep", front);
    Probe* hidden = f.Make("hidden");
    back->SetLayer(1);
    front->SetLayer(3);
    tieA->SetLayer(2);
    tieB->SetLayer(2);
    deep->SetZ(-5); // inherits layer 3; still after every lower layer
    front->SetZ(1);
    hidden->Hide();
    f.manager.Update(0);
    f.Take();

    // A child's screen depth adds up its chain: deep is at -5 + 1 = -4 and is drawn before front
    // at 1. Lower layers come first whatever the depth, and hidden is left out.
    const Lines expected{"render back", "render tieA", "render tieB", "render deep", "render front"};
    f.manager.Render();
    EXPECT_EQ(f.Take(), expected);
    EXPECT_FALSE(f.manager.IsResortNeeded());

    // Equal keys keep their order through every later sort.
    for (int i = 0; i < 5; ++i)
    {
        // Asks for a new sort on every round but moves nothing past its neighbours, since back is
        // alone in layer 1. An unstable sort could swap tieA and tieB here.
        back->SetZ(float(i) * 0.01f);
        f.manager.Render();
        EXPECT_EQ(f.Take(), expected);
    }
    // Breaks the tie: tieA at 1 now follows tieB at 0, within layer 2.
    tieA->SetZ(1);
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render back", "render tieB", "render tieA", "render deep", "render front"}));

    // Moving an ancestor changes depth without asking for a sort.
    front->z = -100;
    f.manager.Render();
    EXPECT_EQ(f.Take().back(), "render front");
}

// SetFocusTo puts an entity on top of a stack, and the former top hears of its loss before the new
// one hears of its gain. Releasing the top hands the focus back to the one below.
TEST(EntityManagerTest, FocusStackGainAndLoss)
{
    Fixture f;
    Probe* bottom = f.Make("bottom");
    Probe* middle = f.Make("middle");
    Probe* top = f.Make("top");
    f.manager.Update(0);
    f.Take();

    f.manager.ReleaseFocus(bottom); // empty stack: nobody is told
    EXPECT_EQ(f.Take(), Lines{});

    f.manager.SetFocusTo(bottom);
    f.manager.SetFocusTo(middle);
    f.manager.SetFocusTo(top);
    EXPECT_EQ(f.Take(), (Lines{"gain bottom", "lost bottom", "gain middle", "lost middle", "gain top"}));

    f.manager.ReleaseFocus(middle); // not the top: it alone is told
    EXPECT_EQ(f.Take(), Lines{"lost middle"});
    EXPECT_EQ(f.manager.GetFocusStack(), (std::vector<CEntity*>{bottom, top}));

    Probe stranger(f.journal, "stranger");
    // Told of a loss though it was not on the stack; with an empty stack, as above, nobody is
    // told.
    f.manager.ReleaseFocus(&stranger);
    EXPECT_EQ(f.Take(), Lines{"lost stranger"});

    f.manager.SetFocusTo(middle);
    f.Take();
    f.manager.ReleaseFocus(middle); // the top: the one below gains
    EXPECT_EQ(f.Take(), (Lines{"lost middle", "gain top"}));

    // A destroyed top is dropped at the next update and the one below gains,
    // without a loss for the destroyed one.
    top->Destroy();
    f.manager.Update(0);
    // The focus moves before the old top is deleted, so the stack holds no dead pointer when
    // bottom is called.
    EXPECT_EQ(f.Take(), (Lines{"gain bottom", "delete top", "update bottom", "update middle"}));
    EXPECT_EQ(f.manager.GetFocusedEntity(), bottom);

    // A destroyed holder below the top leaves silently.
    f.manager.SetFocusTo(middle);
    f.Take();
    bottom->Destroy();
    f.manager.Update(0);
    // middle was on top and stays there, so it gets no second gain.
    EXPECT_EQ(f.Take(), (Lines{"delete bottom", "update middle"}));
    EXPECT_EQ(f.manager.GetFocusStack(), std::vector<CEntity*>{middle});
}

TEST(EntityManagerTest, DestructorDeletesEveryEntity)
{
    const int before = OrvexFramework::liveEntityCount;
    // Outside the block, because the destructor of the manager makes the probes write to it.
    std::vector<std::string> journal;
    {
        CEntityManager manager;
        auto* merged = new Probe(journal, "merged");
        manager.AddEntity(merged);
        manager.Update(0);
        auto* child = new Probe(journal, "pending");
        manager.AddEntity(child);
        // A pending child of a merged parent: the two are in different lists, so deleting one must
        // not delete the other a second time.
        child->AttachTo(merged);
        manager.SetFocusTo(merged);
        EXPECT_EQ(OrvexFramework::liveEntityCount, before + 2);
    }
    EXPECT_EQ(OrvexFramework::liveEntityCount, before);
    // Merged entities go before pending ones, so the child here outlives its parent for a moment.
    EXPECT_EQ(journal.back(), "delete pending");
}

// A new manager becomes the current one, and destroying it brings back an earlier one that still
// exists. When second goes, its predecessor first is already gone and has to be passed over.
TEST(EntityManagerTest, CurrentManagerIsAlwaysALiveOne)
{
    CEntityManager* const outer = CEntityManager::GetCurrent();
    auto first = std::make_unique<CEntityManager>();
    auto second = std::make_unique<CEntityManager>();
    EXPECT_EQ(CEntityManager::GetCurrent(), second.get());
    first.reset(); // not the current one: the current one stays
    EXPECT_EQ(CEntityManager::GetCurrent(), second.get());
    second.reset(); // back to what was there before, never to the deleted first one
    EXPECT_EQ(CEntityManager::GetCurrent(), outer);
}

TEST(EntityManagerTest, SortMatchesAStableSortWhetherNearlyOrderedOrNot)
{
    Fixture f;
    std::vector<Probe*> probes;
    for (int i = 0; i < 40; ++i)
    {
        probes.push_back(f.Make(std::to_string(i)));
        // i x 17 mod 5 takes the values 0 to 4, so the 40 probes share five depths in two layers
        // and many ties test the stability.
        probes.back()->SetZ(float((i * 17) % 5)); // many ties
        probes.back()->SetLayer(float(i % 3 == 0 ? 2 : 1));
    }
    f.manager.Update(0);
    auto expected = [&]
    {
        // A copy, taken before Render sorts the list itself; ties are judged by this order.
        std::vector<CEntity*> order = f.manager.GetRenderList(); // the order before sorting
        std::stable_sort(order.begin(), order.end(),
                         [](CEntity* a, CEntity* b)
                         {
                             if (a->GetLayer() != b->GetLayer())
                                 return a->GetLayer() < b->GetLayer();
                             return a->GetScrZ() < b->GetScrZ();
                         });
        return order;
    };
    struct Step
    {
        const char* label;
        int index;
        float z;
    };
    // Probe 20 (layer 1, depth 0) goes to -1, ahead of all others. Probe 3 (layer 2, depth 1) goes
    // to 10, behind them. Probe 7 (layer 1, depth 4) goes to 2, the depth of probe 1 in the same
    // layer. An index of -1 changes nothing and leaves the first sort to the starting order.
    const Step steps[] = {
        {"first sort, far from order", -1, 0},
        {"one moved to the front", 20, -1},
        {"one moved to the back", 3, 10},
        {"one moved into a tie", 7, 2},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.label);
        if (s.index >= 0)
            probes[size_t(s.index)]->SetZ(s.z);
        const std::vector<CEntity*> want = expected();
        f.manager.Render();
        EXPECT_EQ(f.manager.GetRenderList(), want);
    }
}

TEST(EntityManagerTest, ADepthChangeMovesTheWholeSubtreeAndKeepsItsOrder)
{
    Fixture f;
    Probe* scene = f.Make("scene");
    Probe* a = f.Make("a", scene);
    Probe* b = f.Make("b", scene);
    a->SetZ(0.1f);
    b->SetZ(0.1f); // ties with a: after it, as it came later
    Probe* own = f.Make("own", scene);
    own->SetLayer(5); // a layer of its own: a parent's layer does not reach it
    Probe* other = f.Make("other");
    other->SetZ(1);
    f.manager.Update(0);
    f.Take();
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render scene", "render a", "render b", "render other", "render own"}));

    // scene moves to 2 and a and b to 2.1, all past other at 1. Only scene was set, so its
    // descendants have to be placed anew along with it.
    scene->SetZ(2); // the subtree goes behind `other` as a whole
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render other", "render scene", "render a", "render b", "render own"}));

    scene->SetLayer(7); // a and b inherit it, `own` keeps 5
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render other", "render own", "render scene", "render a", "render b"}));

    // Re-attaching places the entity by its new chain at the next render: b
    // leaves layer 7 for other's layer 0, at 1.1 just behind it.
    b->AttachTo(other);
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render other", "render b", "render own", "render scene", "render a"}));
    // a goes from 2.1 to 2.5 and is still the last of layer 7: a sort that leaves the order as it
    // was.
    a->SetZ(0.5f);
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render other", "render b", "render own", "render scene", "render a"}));

    // A moved entity deleted before the sort leaves nothing behind.
    Probe* gone = f.Make("gone", scene);
    f.manager.Update(0);
    // Marks the entity as moved just before it is deleted; a list of moved entities that kept it
    // would hand the next sort a dead pointer.
    gone->SetZ(-3);
    gone->Destroy();
    f.manager.Update(0);
    f.Take();
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render other", "render b", "render own", "render scene", "render a"}));
}

// Children that outlive their parent (one its owner deletes, not the
// manager's) are placed by their own chain at the next sort.
TEST(EntityManagerTest, ChildrenOfADeletedParentArePlacedByTheirOwnChain)
{
    Fixture f;
    auto* parent = new Probe(f.journal, "parent"); // owned here, not by the manager
    parent->SetLayer(5);
    f.Make("child", parent); // layer 5 through its parent
    Probe* other = f.Make("other");
    other->SetLayer(3);
    f.manager.Update(0);
    f.Take();
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"render other", "render child"}));

    // The child loses layer 5 together with its parent. That alone has to ask for a sort, as
    // nothing is set on the child: its layer 0 now comes before layer 3.
    delete parent; // the child is a root now, of layer 0
    f.manager.Render();
    EXPECT_EQ(f.Take(), (Lines{"delete parent", "render child", "render other"}));
}

// Attaching and detaching change an entity's layer and screen depth, so the
// next render draws it in its new place without any depth being set.
TEST(EntityManagerTest, ReParentingTakesItsNewPlaceAtTheNextRender)
{
    struct Case
    {
        const char* what;
        bool attachFirst; // a starts under p
        std::function<void(CEntity& a, CEntity& p)> change;
        Lines drawn;
    };
    // p is at 5, b at 2, and a at 1 alone or at 1 + 5 = 6 under p.
    const Case cases[] = {
        {"attached: a at 1 + 5 goes behind p",
         false,
         [](CEntity& a, CEntity& p) { a.AttachTo(&p); },
         {"render b", "render p", "render a"}},
        {"detached: a back at 1 comes first",
         true,
         [](CEntity& a, CEntity&) { a.Detach(); },
         {"render a", "render b", "render p"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f;
        Probe* p = f.Make("p");
        Probe* a = f.Make("a", c.attachFirst ? p : nullptr);
        Probe* b = f.Make("b");
        p->SetZ(5);
        a->SetZ(1);
        b->SetZ(2);
        f.manager.Update(0);
        // Sorts once beforehand, so a new order in the next render can come from the change alone.
        f.manager.Render();
        f.Take();
        c.change(*a, *p);
        f.manager.Render();
        EXPECT_EQ(f.Take(), c.drawn);
    }
}

// Random changes to a tree: after every render the list is what a stable sort
// of the previous list by freshly worked-out keys gives.
TEST(EntityManagerTest, IncrementalSortAgreesWithAFullStableSortThroughRandomChanges)
{
    Fixture f;
    // A fixed seed: every run makes the same changes, so a failing step can be found again by its
    // number.
    std::mt19937 random(20240601);
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    std::vector<Probe*> all;
    for (int i = 0; i < 60; ++i)
    {
        // About three in four entities after the first get an earlier one as parent, which gives
        // both several roots and deep chains.
        Probe* parent = i > 0 && pick(4) != 0 ? all[size_t(pick(int(all.size())))] : nullptr;
        all.push_back(f.Make("e" + std::to_string(i), parent));
        all.back()->SetZ(float(pick(4))); // many ties
    }
    f.manager.Update(0);
    // Takes the list by value, so sorting it leaves the caller's copy as it was.
    auto freshOrder = [&](std::vector<CEntity*> order)
    {
        std::stable_sort(order.begin(), order.end(),
                         [](CEntity* a, CEntity* b)
                         {
                             if (a->GetLayer() != b->GetLayer())
                                 return a->GetLayer() < b->GetLayer();
                             return a->GetScrZ() < b->GetScrZ();
                         });
        return order;
    };
    int created = 60;
    for (int step = 0; step < 400; ++step)
    {
        SCOPED_TRACE(step);
        // One to four changes come together before a render, so the sort also has to cope with
        // several moved entities and with one moved twice.
        for (int change = pick(4); change >= 0; --change)
        {
            // Destroying a root takes its whole subtree, which can empty the list even though
            // destruction needs more than 20 entities; pick(0) would then divide by zero.
            if (all.empty())
                all.push_back(f.Make("e" + std::to_string(created++)));
            Probe* e = all[size_t(pick(int(all.size())))];
            switch (pick(8))
            {
            case 0:
                e->SetZ(float(pick(5)) - 2);
                break;
            case 1:
                e->SetLayer(float(pick(3)));
                break;
            case 2:
                e->SetScrZ(float(pick(6)));
                break;
            case 3:
                e->AttachTo(all[size_t(pick(int(all.size())))]); // refused when it would make a loop
                break;
            case 4:
                e->Detach();
                break;
            case 5:
                if (e->IsVisible())
                    e->Hide();
                else
                    e->Show();
                break;
            case 6:
                if (all.size() > 20)
                {
                    e->Destroy(); // with its subtree
                    // The whole subtree is marked at once and deleted by the next Update, so its
                    // pointers must leave the list now, before a later change picks one.
                    all.erase(
                        std::remove_if(all.begin(), all.end(), [](Probe* p) { return p->IsDestroyed(); }),
                        all.end());
                }
                break;
            default:
                all.push_back(f.Make("e" + std::to_string(created++), e));
                all.back()->SetZ(float(pick(4)));
                break;
            }
        }
        f.manager.Update(0);
        // Read before Render, which clears the request when it sorts.
        const bool sorts = f.manager.IsResortNeeded();
        // Copied after Update, so that new entities are in it and deleted ones are not.
        const std::vector<CEntity*> before = f.manager.GetRenderList();
        f.manager.Render();
        // Drawn in order whether or not a sort was asked for: a change that
        // moves an entity must ask for one.
        EXPECT_EQ(f.manager.GetRenderList(), freshOrder(before));
        // With no sort asked for, the check above has already shown that the old order was right;
        // this one shows that Render left it alone.
        if (!sorts)
        {
            EXPECT_EQ(f.manager.GetRenderList(), before) << "nothing was sorted";
        }
        f.Take();
    }
}
