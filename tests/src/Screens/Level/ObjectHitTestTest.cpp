/*
 * Checks which object FindTopObjectAt picks when several lie under one point. The fixture makes
 * objects over 8 x 8 pictures and keeps them in a list beside a set of ignored names; the tests
 * pass both to the search and compare the object or null it returns. One test runs a table of
 * changes to two overlapping objects, the others check repeated names and the order of the
 * sequence.
 */
#include "src/Screens/Level/ObjectHitTest.h"

#include "tests/src/Screens/Level/LevelWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>

namespace
{

class ObjectHitTestTest : public level_testing::LevelWorld
{
public:
    using LevelWorld::Anim;
    ObjectHitTestTest() : LevelWorld("ObjectHitTestTest") {}
    CGameObject* Make(const std::string& name, const std::string& picture, float z)
    {
        auto* o = new CGameObject(name, Anim(picture), 0, 0, z, 0, 1, 1);
        objects.push_back(o);
        return o;
    }
    // Plain pointers: clearing the list deletes no object, so a test that works in rounds has to
    // destroy its objects and run a frame.
    std::list<CGameObject*> objects;
    std::set<std::string> ignored;
};

TEST_F(ObjectHitTestTest, TheGreatestScreenZAmongVisibleOpaqueHitsWins)
{
    struct Case
    {
        const char* what;
        std::function<void(ObjectHitTestTest&, CGameObject* a, CGameObject* b)> arrange;
        float x;
        const char* expected; // null: none
    };
    // Object a is opaque at z 1; b, at z 2, is opaque in columns 0 to 3 only. So x = 1 meets both,
    // x = 6 meets a alone, and x = 9 lies past the 8 texels of either.
    const std::vector<Case> cases = {
        {"higher z on top", [](auto&, auto*, auto*) {}, 1, "b"},
        {"equal z: the earlier", [](auto&, auto*, auto* b) { b->SetZ(1); }, 1, "a"},
        {"top hidden", [](auto&, auto*, auto* b) { b->SetVisible(false); }, 1, "a"},
        {"top destroyed", [](auto&, auto*, auto* b) { b->Destroy(); }, 1, "a"},
        {"top transparent", [](auto&, auto*, auto* b) { b->SetOpacity(0); }, 1, "a"},
        {"parent at opacity 0",
         [](auto& t, auto*, auto* b)
         {
             // The parent stays out of the list, so it is no candidate itself; b keeps its own
             // opacity and drops out only through its parent's.
             auto* parent = new CGameObject("parent", t.Anim("clear"), 0, 0, 0, 0, 1, 1);
             parent->SetOpacity(0);
             b->AttachTo(parent);
         },
         1, "a"},
        {"top ignored", [](auto& t, auto*, auto*) { t.ignored.insert("b"); }, 1, "a"},
        {"both ignored",
         [](auto& t, auto*, auto*) {
             t.ignored = {"a", "b"};
         },
         1, nullptr},
        {"transparent texel of the top", [](auto&, auto*, auto*) {}, 6, "a"},
        {"top scaled to 0", [](auto&, auto*, auto* b) { b->SetScale(0); }, 1, "a"},
        {"top paused still hit", [](auto&, auto*, auto* b) { b->Stop(); }, 1, "b"},
        {"outside both", [](auto&, auto*, auto*) {}, 9, nullptr},
    };
    for (const Case& c : cases)
    {
        objects.clear();
        ignored.clear();
        CGameObject* a = Make("a", "opaque", 1);
        CGameObject* b = Make("b", "left", 2);
        c.arrange(*this, a, b);
        CGameObject* hit = FindTopObjectAt(c.x, 1, objects, ignored);
        if (c.expected)
            EXPECT_TRUE(hit && hit->GetName() == c.expected) << c.what;
        else
            EXPECT_EQ(hit, nullptr) << c.what;
        for (CGameObject* o : objects)
            o->Destroy();
        Frame();
    }
}

TEST_F(ObjectHitTestTest, TwoObjectsOfTheSameIgnoredNameAreBothPassedOver)
{
    Make("twin", "opaque", 1);
    Make("twin", "opaque", 2);
    CGameObject* below = Make("below", "opaque", 0);
    ignored.insert("twin");
    EXPECT_EQ(FindTopObjectAt(1, 1, objects, ignored), below);
}

TEST_F(ObjectHitTestTest, AGameScreenVectorIsWalkedInRegistrationOrder)
{
    // Both have z 1, so the order of the sequence decides: second is made later but stands first,
    // and wins.
    auto* first = new CGameObject("first", Anim("opaque"), 0, 0, 1, 0, 1, 1);
    auto* second = new CGameObject("second", Anim("opaque"), 0, 0, 1, 0, 1, 1);
    const std::vector<Corvane::CGameObjectBase*> sequence = {second, first};
    EXPECT_EQ(FindTopObjectAt(1, 1, sequence, {}), second);
    EXPECT_EQ(FindTopObjectAt(1, 1, std::vector<Corvane::CGameObjectBase*>{}, {}), nullptr);
}

} // namespace
