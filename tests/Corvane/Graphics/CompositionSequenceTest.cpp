/*
 * Drives composition sequences through a real entity manager, script manager and render context,
 * with a fake HGE that records quads and clips in place of a screen. The fixture installs its
 * fakes into process-wide hooks, and the tests attach sequences below a shared root and step time
 * by hand. Updates take a sequence from the manager's pending list, advance its timeline and
 * delete it once it has ended; rendering fills the quad list. Problems come back on two paths:
 * script errors through a recording console, refused operations through a log file in a temporary
 * folder.
 */
#include "Corvane/Graphics/CompositionSequence.h"

#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/AnimationEffectorEx.h"
#include "Corvane/Graphics/RenderContext.h"
#include "platform/os/Path.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Corvane::CAnimation;
using Corvane::CCompositionElement;
using Corvane::CCompositionSequence;
using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;
using testing_support::FakeHge;

// Collects script errors in the order they are reported, so that a test can demand none, an exact
// number or an exact text.
class RecordingConsole : public Corvane::IScriptConsole
{
public:
    void ShowScriptError(const std::string& message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

// Builds an element with a 16 x 16 picture and an empty texture handle, so no picture file is
// needed. The result is a raw pointer that callers pass to AddElement, which makes the sequence
// its holder.
CCompositionElement* NewElement(const std::string& name)
{
    auto* e = new CCompositionElement(
        std::make_shared<CAnimation>(Corvane::CTextureHandle(), 1, 10.0f, 0.0f, 0.0f, 16.0f, 16.0f));
    e->SetName(name);
    return e;
}

class CompositionSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks set here are shared by the whole process and point at members of this fixture,
        // so TearDown has to clear them before the members are destroyed.
        hgeOverrideForTesting(&hge);
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        hge.anyPicture = FakeHge::MakePicture(32, 16);
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        // The log goes to the test's own temporary folder, where Log() reads it back.
        Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html");
        Corvane::SetRenderContext(&context);
        scripts.SetConsole(&console);
        root->SetName("root");
    }
    void TearDown() override
    {
        // Script globals live in the shared script manager and would carry over into the next
        // test. They are dropped and collected first, while the console, the render context and
        // the fake HGE are still installed for whatever the collection releases.
        scripts.RunString("Fixture = nil Ended = nil Listener = nil collectgarbage()");
        scripts.SetConsole(nullptr);
        Corvane::SetRenderContext(nullptr);
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    // A sequence handed to the manager under the root, with one element.
    CCompositionSequence* Attached(float duration)
    {
        CCompositionSequence* s = Corvane::CreateCompositionSequence();
        s->SetDuration(duration);
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(s->AddElement(NewElement("e")));
        s->AttachTo(root);
        // A zero step lets the manager take the sequence out of its pending list without moving
        // the timeline. Tests that need a sequence already owned by the manager depend on this.
        manager.Update(0.0f);
        return s;
    }
    // Runs one game frame in a fixed order: update, then a new frame number, then drawing.
    // Elements drawn or recalculated in this frame can therefore be compared with the current
    // frame number.
    void Frame(float dt)
    {
        manager.Update(dt);
        context.AdvanceFrame();
        manager.Render();
    }
    std::string Log() const
    {
        std::string html;
        EXPECT_TRUE(platform::os::ReadFile(folder.Path() + "/Log.html", html));
        return html;
    }
    // Finds sequences that are attached but not yet taken over by an update. The list also holds
    // other kinds of entity, which the cast turns into null and the loop skips.
    std::vector<CCompositionSequence*> PendingSequences() const
    {
        std::vector<CCompositionSequence*> found;
        for (CEntity* e : manager.GetPendingEntities())
            if (auto* s = dynamic_cast<CCompositionSequence*>(e))
                found.push_back(s);
        return found;
    }
    // Reads a script global as an integer. The cast throws when the value is not a number, so a
    // script has to set the global, for example to 0, before this is called.
    int Global(const char* name)
    {
        return luabind::object_cast<int>(luabind::globals(scripts.GetLuaState())[name]);
    }

    // Members are built in this order and destroyed in reverse: the cache needs the address of
    // hge, and the manager goes before the context, the cache and the fake HGE that its entities
    // may use.
    testing_support::TempFolder folder;
    FakeHge hge;
    Corvane::CResourceManager cache{&hge};
    Corvane::CRenderContext context;
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    RecordingConsole console;
    CEntityManager manager;
    Corvane::CAutoRegisterEntity* root = new Corvane::CAutoRegisterEntity;
};

TEST_F(CompositionSequenceTest, NewSequenceIsPausedAndJoinsTheManagerWhenFirstAttached)
{
    CCompositionSequence* s = Corvane::CreateCompositionSequence();
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsRegistered());
    EXPECT_FLOAT_EQ(s->GetDuration(), 1.0f);
    EXPECT_TRUE(s->IsDestroysOnEnd());
    s->AttachTo(root);
    Corvane::CAutoRegisterEntity* other = new Corvane::CAutoRegisterEntity;
    s->AttachTo(other); // a second attach does not register again
    // No update has run yet, so the sequence must still be in the pending list, and only once
    // despite two attachments.
    const auto& pending = manager.GetPendingEntities();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), s), 1);
    EXPECT_TRUE(s->IsRegistered());
}

TEST_F(CompositionSequenceTest, TimelineEndsByDurationAndSpeed)
{
    // The end action is a global function named by string. It counts its calls, so an end that is
    // reported twice would show up as 2.
    scripts.RunString("Ended = 0 function Fixture() Ended = Ended + 1 end");
    struct Case
    {
        bool cyclic, destroys;
        int ended;
        bool alive, paused;
    } cases[] = {
        {false, true, 1, false, false},
        {false, false, 1, true, true},
        {true, true, 0, true, false},
    };
    for (const Case& c : cases)
    {
        scripts.RunString("Ended = 0");
        CCompositionSequence* s = Attached(2.0f);
        CCompositionElement* e = s->GetElementByName("e");
        // The keys span 4 seconds but the sequence lasts 2. X therefore tells which clock drives
        // the elements: 20 at sequence time 2.0, where unscaled time would give 40.
        e->GetEffector()->SetKey(1, 0.0f, 0.0f);
        e->GetEffector()->SetKey(1, 4.0f, 40.0f);
        s->SetSpeed(0.5f);
        s->SetCyclic(c.cyclic);
        s->SetDestroysOnEnd(c.destroys);
        s->SetEndAction("Fixture");
        s->Play();
        for (int i = 0; i < 8; ++i)
            manager.Update(0.5f); // 4 s at half speed: the timeline is at its end, 2.0
        EXPECT_FLOAT_EQ(s->GetCurrentTime(), 2.0f);
        EXPECT_FLOAT_EQ(e->GetX(), 20.0f);
        // Reaching the duration exactly is not yet the end. Eight steps of 0.5 at speed 0.5 stop
        // at 2.0 with no action run; the ninth step goes past it and triggers the end.
        EXPECT_EQ(Global("Ended"), 0);
        manager.Update(0.5f);
        // A cyclic sequence wraps without running its end action, even though it is set to destroy
        // itself. A plain one runs the action once and then either dies or stays alive and paused.
        EXPECT_EQ(Global("Ended"), c.ended) << c.cyclic << c.destroys;
        EXPECT_EQ(s->IsAlive(), c.alive) << c.cyclic << c.destroys;
        EXPECT_EQ(s->IsPaused(), c.paused) << c.cyclic << c.destroys;
        if (c.cyclic)
        {
            EXPECT_FLOAT_EQ(s->GetCurrentTime(), 0.0f);
            EXPECT_FLOAT_EQ(e->GetX(), 0.0f); // the elements start again
        }
        // In the first case the sequence has already ended itself. The pointer is still valid
        // because deletion waits for the manager's next update, which follows here and clears the
        // way for the next case.
        s->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(CompositionSequenceTest, PlayFromFreezesAtTheStopPoint)
{
    CCompositionSequence* s = Attached(3.0f);
    // Starts at 1.0 with a stop point at 1.5. Two steps of 0.25 land exactly on the stop point,
    // and unlike the duration it takes effect as soon as it is reached.
    s->PlayFrom(1.0f, 1.5f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 1.0f);
    EXPECT_FALSE(s->IsPaused());
    manager.Update(0.25f);
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 1.5f);
    EXPECT_TRUE(s->IsFrozen());
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 1.5f);
    // Resume depends on the state. On a frozen sequence it continues past the stop point, from 1.5
    // to 1.75; on a running one it restarts at 0; on a paused one it goes on from where it stood.
    s->Resume();
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 1.75f);
    s->Resume(); // running: starts again
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 0.0f);
    s->Pause();
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 0.0f);
    s->Resume();
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 0.25f);
}

TEST_F(CompositionSequenceTest, DelayHoldsTheStart)
{
    CCompositionSequence* s = Attached(3.0f);
    s->PlayWithDelay(0.5f);
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 0.0f);
    // The step that uses up the delay also moves the timeline by its full length. After 0.25 +
    // 0.25 the delay of 0.5 is over and the time already reads 0.25.
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetCurrentTime(), 0.25f);
}

// Covers the two ways to follow a sequence: attachment in the entity tree and a parent element
// link. Both must give positions relative to the sequence, and both must notice when it moves.
TEST_F(CompositionSequenceTest, ElementsFollowAMovingSequence)
{
    CCompositionSequence* s = Attached(3.0f);
    s->SetXY(100, 100);
    CCompositionElement* attached = s->GetElementByName("e");
    attached->AttachTo(s);
    attached->SetXY(10, 0);
    CCompositionElement* slaved = NewElement("slaved");
    ASSERT_TRUE(s->AddElement(slaved));
    slaved->SetParentElement(s);
    slaved->SetXY(0, 20);
    s->Play();
    Frame(0.0f);
    ASSERT_EQ(hge.quads.size(), 2u); // each element once, not again by the manager
    // The sequence stands at (100, 100). The attached element adds its x of 10 to make 110, and
    // the linked one adds its y of 20 to make 120.
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 110.0f);
    EXPECT_FLOAT_EQ(hge.quads[1].v[0].y, 120.0f);

    hge.quads.clear();
    Frame(0.0f); // nothing moved
    // The stamp holds the frame in which the element was last recalculated. With nothing moved it
    // stays one frame behind; once the sequence moves, the stamps of both elements must catch up
    // with the current frame.
    EXPECT_EQ(attached->GetStamp(), context.GetFrameNumber() - 1);
    hge.quads.clear();
    s->SetX(200);
    Frame(0.0f);
    EXPECT_EQ(attached->GetStamp(), context.GetFrameNumber());
    EXPECT_EQ(slaved->GetStamp(), context.GetFrameNumber());
    ASSERT_EQ(hge.quads.size(), 2u);
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 210.0f);
    EXPECT_FLOAT_EQ(hge.quads[1].v[0].x, 200.0f);
}

TEST_F(CompositionSequenceTest, OpacityIsPassedDownToTheElements)
{
    struct Case
    {
        float parentOpacity, sequenceOpacity;
        // When this is false, the sequence's own opacity is left out along with its parent's. The
        // third case shows it: a sequence at 0.5 still leaves the element at 0x7F, its own 0.5
        // alone.
        bool consider;
        // An almost transparent parent of 0.005 suppresses drawing altogether, but only while
        // parent opacity counts. With the flag off, the same parent has no effect.
        int drawn;
        DWORD alpha;
    } cases[] = {
        {1.0f, 0.5f, true, 1, 0x3F}, // the element's own 0.5 on top: 0.25
        {0.5f, 1.0f, true, 1, 0x3F}, {1.0f, 0.5f, false, 1, 0x7F},
        {0.005f, 1.0f, true, 0, 0},  {0.005f, 1.0f, false, 1, 0x7F},
    };
    for (const Case& c : cases)
    {
        CCompositionSequence* s = Attached(3.0f);
        root->SetOpacity(c.parentOpacity);
        s->SetOpacity(c.sequenceOpacity);
        s->SetConsiderParentOpacity(c.consider);
        s->GetElementByName("e")->SetOpacity(0.5f);
        hge.quads.clear();
        Frame(0.0f);
        ASSERT_EQ(int(hge.quads.size()), c.drawn) << c.parentOpacity << " " << c.sequenceOpacity;
        // A case that draws nothing has no first quad to look at.
        if (c.drawn)
        {
            EXPECT_EQ(hge.quads[0].v[0].col >> 24, c.alpha) << c.parentOpacity << " " << c.sequenceOpacity;
        }
        s->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(CompositionSequenceTest, BlendColourClipAndHiddenElements)
{
    CCompositionSequence* s = Attached(3.0f);
    CCompositionElement* hidden = NewElement("hidden");
    ASSERT_TRUE(s->AddElement(hidden));
    hidden->SetVisible(false);
    s->SetBlendColor(0xFF00FF00);
    s->SetClippingRect(1, 2, 30, 40);
    Frame(0.0f);
    // Two elements are held but one is hidden, so a single quad is expected.
    ASSERT_EQ(hge.quads.size(), 1u);
    EXPECT_EQ(hge.quads[0].v[2].col, 0xFF00FF00u);
    // The clipping rectangle is set before the elements are drawn and reset with zero width
    // afterwards. Without the second call, the clip would also cut whatever is drawn after the
    // sequence.
    ASSERT_EQ(hge.clips.size(), 2u);
    EXPECT_EQ(hge.clips[0].w, 30);
    EXPECT_EQ(hge.clips[1].w, 0);
}

// Links registered by name are looked up when the sequence plays, and each lookup happens once.
// The table covers a good pair, a pair whose elements arrive too late, an element named as its own
// parent, an empty name and an unknown parent.
TEST_F(CompositionSequenceTest, ParentLinksAreResolvedByNameOnce)
{
    struct Case
    {
        std::string child, parent;
        bool addFirst;
        bool linked;
    } cases[] = {
        {"child", "parent", true, true},
        {"child", "parent", false, false}, // resolved before the elements
                                           // came: lost
        {"child", "child", true, false},
        {"", "parent", true, false},
        {"child", "nobody", true, false},
    };
    for (const Case& c : cases)
    {
        CCompositionSequence* s = Attached(3.0f);
        CCompositionElement* child = NewElement("child");
        CCompositionElement* parent = NewElement("parent");
        if (c.addFirst)
        {
            s->AddElement(child);
            s->AddElement(parent);
        }
        s->RegisterParentInfo(c.child, c.parent);
        s->Play();
        manager.Update(0.1f);
        // By now Play and an update have used up the registered link, so adding the elements here
        // must not revive it.
        if (!c.addFirst)
        {
            s->AddElement(child);
            s->AddElement(parent);
        }
        manager.Update(0.1f);
        EXPECT_EQ(child->GetParentElement() == parent, c.linked) << c.child << "/" << c.parent << c.addFirst;
        s->Destroy();
        manager.Update(0.0f);
    }
}

// Checks who may hold what. An element may sit in several sequences, or several times in one, and
// is counted per entry; a sequence may be nested, but not inside itself, directly or through
// another, nor once the manager owns it.
TEST_F(CompositionSequenceTest, AddElementKeepsOwnershipSound)
{
    CCompositionSequence* s = Attached(3.0f);
    EXPECT_FALSE(s->AddElement(nullptr));
    EXPECT_FALSE(s->AddElement(s));

    CCompositionSequence* inner = Corvane::CreateCompositionSequence();
    ASSERT_TRUE(s->AddElement(inner));
    EXPECT_FALSE(inner->AddElement(s)); // would contain itself
    inner->AttachTo(root);              // held by a sequence: not handed to the manager
    EXPECT_FALSE(inner->IsRegistered());

    CCompositionSequence* managed = Attached(1.0f); // owned by the manager
    EXPECT_FALSE(s->AddElement(managed));

    // Contrast with the sequence above: this one is attached but no update has run, so it can
    // still change hands. AddElement must take it out of the pending list, or both the manager and
    // the sequence would own it.
    CCompositionSequence* waiting = Corvane::CreateCompositionSequence();
    waiting->AttachTo(root); // in the pending list
    ASSERT_TRUE(s->AddElement(waiting));
    const auto& pending = manager.GetPendingEntities();
    EXPECT_EQ(std::find(pending.begin(), pending.end(), waiting), pending.end());

    // One element in two sequences; each may go first.
    CCompositionSequence* other = Attached(1.0f);
    CCompositionElement* shared = NewElement("shared");
    ASSERT_TRUE(s->AddElement(shared));
    ASSERT_TRUE(other->AddElement(shared));
    ASSERT_TRUE(other->AddElement(shared));
    // The count is per entry, not per sequence: one in s plus two in other makes 3. RemoveElement
    // takes out both entries in other at once, which leaves 1.
    EXPECT_EQ(shared->GetSequenceCount(), 3);
    other->RemoveElement(shared);
    EXPECT_EQ(shared->GetSequenceCount(), 1);
    EXPECT_EQ(other->GetElementByName("shared"), nullptr);
    other->AddElement(shared);
    // The element is in both sequences again. Destroying one of them must only give up its own
    // hold and leave the element alive in the other.
    other->Destroy();
    manager.Update(0.0f);
    EXPECT_EQ(s->GetElementByName("shared"), shared);
    EXPECT_EQ(shared->GetSequenceCount(), 1);
    const std::string log = Log();
    EXPECT_NE(log.find("AddElement without an element"), std::string::npos);
    EXPECT_NE(log.find("cannot contain itself"), std::string::npos);
    EXPECT_NE(log.find("belongs to the entity manager"), std::string::npos);
}

TEST_F(CompositionSequenceTest, NestedSequenceIsDrawnByItsOwnerOnly)
{
    CCompositionSequence* s = Attached(3.0f);
    CCompositionSequence* inner = Corvane::CreateCompositionSequence();
    ASSERT_TRUE(inner->AddElement(NewElement("deep")));
    ASSERT_TRUE(s->AddElement(inner));
    // Attaching puts the nested sequence into the render list, where the normal render pass could
    // draw it a second time. Two quads, one for \"e\" and one for \"deep\", show that only the
    // owner draws it.
    inner->AttachTo(s); // now in the render list below s
    s->Play();
    Frame(0.0f);
    EXPECT_EQ(hge.quads.size(), 2u);
    EXPECT_TRUE(inner->IsInRenderList());
}

// A nested sequence that destroys itself at its end leaves every sequence
// that holds it and is freed: its end action runs once, its picture goes.
TEST_F(CompositionSequenceTest, ANestedSequenceThatEndsLeavesItsOwners)
{
    scripts.RunString("Ended = 0 function Fixture() Ended = Ended + 1 end");
    for (const bool twoOwners : {false, true})
    {
        SCOPED_TRACE(twoOwners ? "held by two sequences" : "held by one sequence");
        scripts.RunString("Ended = 0");
        CCompositionSequence* s = Attached(3.0f);
        CCompositionSequence* other = twoOwners ? Attached(3.0f) : nullptr;
        CCompositionSequence* inner = Corvane::CreateCompositionSequence();
        ASSERT_TRUE(inner->AddElement(NewElement("deep")));
        inner->SetDuration(0.5f);
        inner->SetEndAction("Fixture");
        ASSERT_TRUE(s->AddElement(inner));
        if (other)
        {
            ASSERT_TRUE(other->AddElement(inner));
        }
        // A weak reference sees the nested sequence being freed without keeping it alive, which a
        // shared pointer would do.
        const std::weak_ptr<CCompositionElement> held = inner->weak_from_this();
        s->Play();
        if (other)
            other->Play();
        inner->Play();
        hge.quads.clear();
        Frame(0.25f);
        // Each owner draws its own element and the nested one, so one owner gives 2 quads and two
        // owners give 4.
        EXPECT_EQ(hge.quads.size(), other ? 4u : 2u); // the owners' elements and the nested one's
        for (int i = 0; i < 4; ++i)
            Frame(0.25f); // the nested one ends in the second of these
        // The action runs once even with two owners, each of which updates its elements.
        EXPECT_EQ(Global("Ended"), 1);
        EXPECT_TRUE(held.expired());
        // The owners last 3 seconds and have played 1.25, so they are still running and keep just
        // their own element.
        EXPECT_EQ(s->GetElements().size(), 1u);
        hge.quads.clear();
        Frame(0.25f);
        EXPECT_EQ(hge.quads.size(), other ? 2u : 1u);
        s->Destroy();
        if (other)
            other->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(CompositionSequenceTest, EndActionReachesAScriptObjectAndSurvivesErrors)
{
    scripts.RunString("Ended = 0\n"
                      "Listener = { calls = 0 }\n"
                      "function Listener:OnEnd() self.calls = self.calls + 1 Ended = self.calls end\n"
                      "function Fixture(s) s:SetEndAction('OnEnd', Listener) s:SetDestroysOnEnd(false) end");
    CCompositionSequence* s = Attached(0.5f);
    scripts.CallFunction("Fixture", s);
    s->Play();
    // A single step of 1.0 goes past the duration of 0.5, so the end is handled within this
    // update.
    manager.Update(1.0f);
    EXPECT_EQ(Global("Ended"), 1);
    EXPECT_TRUE(console.lines.empty());

    scripts.RunString("function Broken() error('end action failed') end");
    // Setting only a name keeps the Listener object as the target, so the global function Broken
    // is not what gets looked up.
    s->SetEndAction("Broken");
    s->Play();
    manager.Update(1.0f); // the object has no method of that name: reported, the game goes on
    EXPECT_FALSE(console.lines.empty());
    EXPECT_EQ(Global("Ended"), 1);
}

TEST_F(CompositionSequenceTest, ScriptFileBuildsAndPlaysAComposition)
{
    const std::string picture = folder.Write("pics/glow.png");
    const std::string file =
        folder.Write("hint.lua", "local seq = CreateCompositionSequence()\n"
                                 "seq:SetName('hint')\n"
                                 "local a = CreateCompositionElement(PIC)\n"
                                 "a:SetName('glow') a:SetHotSpot(16, 8) a:AttachTo(seq)\n"
                                 "local b = CreateCompositionElement(PIC)\n"
                                 "b:SetName('spark') b:SetXY(16, 8)\n"
                                 "seq:AddElement(a) seq:AddElement(b)\n"
                                 "seq:RegisterParentInfo('spark', 'glow')\n"
                                 "local fx = a:GetEffector()\n"
                                 "fx:SetKey(4, 0, 0) fx:SetKey(4, 1, 1)\n"
                                 "seq:SetDuration(1.5)\n"
                                 "seq:SetEndAction('OnHintDone')\n"
                                 "seq:SetXY(100, 50)\n"
                                 "seq:AttachTo(ROOT)\n"
                                 "seq:Play()\n"
                                 "HintDone = 0\n"
                                 "function OnHintDone() HintDone = HintDone + 1 end\n");
    scripts.SetGlobal("PIC", picture);
    scripts.SetGlobal("ROOT", static_cast<CEntity*>(root));
    scripts.RunFile(file);
    ASSERT_TRUE(console.lines.empty()) << console.lines.front();
    // The script has attached the sequence, but no update has run, so it can be found only in the
    // pending list.
    ASSERT_EQ(PendingSequences().size(), 1u);
    CCompositionSequence* s = PendingSequences()[0];
    EXPECT_EQ(s->GetName(), "hint");
    ASSERT_EQ(s->GetElements().size(), 2u);

    Frame(0.0f);
    // Drops the quads of the first frame so that indexes 0 and 1 below belong to the frame at 0.5
    // seconds.
    hge.quads.clear();
    Frame(0.5f);
    CCompositionElement* glow = s->GetElementByName("glow");
    CCompositionElement* spark = s->GetElementByName("spark");
    EXPECT_EQ(spark->GetParentElement(), glow);
    // The effector keys run from 0 at time 0 to 1 at time 1, so the opacity is 0.5 here.
    EXPECT_FLOAT_EQ(glow->GetOpacity(), 0.5f);
    ASSERT_EQ(hge.quads.size(), 2u);
    // Glow's corner is 100 - 16 = 84 and 50 - 8 = 42. Spark is placed at (16, 8) from that corner,
    // so its left edge is 84 + 16 = 100 and its right edge 100 + 32 = 132.
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 84.0f); // glow: its hot spot at the sequence's place
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].y, 42.0f);
    EXPECT_FLOAT_EQ(hge.quads[1].v[0].x, 100.0f); // spark: at glow's hot spot
    EXPECT_FLOAT_EQ(hge.quads[1].v[2].x, 132.0f); // 32 x 16 picture
    EXPECT_EQ(hge.quads[0].v[0].col >> 24, 0x7Fu);

    Frame(0.5f);
    Frame(0.5f);
    // The steps add up to exactly 1.5, the duration, which does not yet count as the end. The next
    // frame goes past it.
    EXPECT_EQ(Global("HintDone"), 0);
    Frame(0.5f);
    EXPECT_EQ(Global("HintDone"), 1);
    EXPECT_FALSE(s->IsAlive());
    manager.Update(0.0f); // deleted with its elements
    EXPECT_FALSE(root->HasChilds());
}

// Separates two kinds of script mistake. Wrong values, such as a nil element or an element as its
// own parent, are logged and the script runs on; arguments of the wrong type raise a script error
// that stops the file.
TEST_F(CompositionSequenceTest, MalformedScriptFileIsReportedAndTheGameGoesOn)
{
    hge.anyPicture = FakeHge::FakeTexture{0, 0, 0, 0, {}}; // no picture loads
    const std::string file =
        folder.Write("broken.lua", "local seq = CreateCompositionSequence()\n"
                                   "seq:AddElement(nil)\n"
                                   "seq:AddElement(seq)\n"
                                   "local e = CreateCompositionElement('missing/none.png')\n"
                                   "e:SetParentElement(e)\n"
                                   "seq:RegisterParentInfo('a', 'a')\n"
                                   "seq:AddElement(e)\n"
                                   "seq:SetDuration(0.1)\n"
                                   "seq:SetEndAction('NoSuchFunction')\n"
                                   "seq:AttachTo(ROOT)\n"
                                   "seq:Play()\n"
                                   "seq:PlayFrom('soon', {})\n"
                                   "Reached = true\n");
    scripts.SetGlobal("ROOT", static_cast<CEntity*>(root));
    scripts.RunFile(file);
    // PlayFrom with a string and a table is the one call that raises an error, so Reached stays
    // nil. The sequence was attached before that and still plays to its end.
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_TRUE(luabind::type(luabind::globals(scripts.GetLuaState())["Reached"]) == LUA_TNIL);
    ASSERT_EQ(PendingSequences().size(), 1u);
    CCompositionSequence* s = PendingSequences()[0];
    EXPECT_EQ(s->GetElements().size(), 1u);
    Frame(0.0f);
    Frame(0.5f); // the end action does not exist: reported
    EXPECT_EQ(console.lines.size(), 2u);
    EXPECT_FALSE(s->IsAlive());
    Frame(0.0f);
    const std::string log = Log();
    EXPECT_NE(log.find("AddElement without an element"), std::string::npos);
    EXPECT_NE(log.find("cannot contain itself"), std::string::npos);
    EXPECT_NE(log.find("cannot follow itself"), std::string::npos);
}

// Calls the operations through their script bindings and compares results as text, which also
// exercises the overloads, such as Rewind with a time or with true to jump to the end.
TEST_F(CompositionSequenceTest, ScriptsReachTheCompositionOperations)
{
    const std::string picture = folder.Write("pics/p.png");
    scripts.SetGlobal("PIC", picture);
    struct Case
    {
        const char* body; // s: a new sequence, e and f: elements of it named "e" and "f"
        const char* expected;
    } cases[] = {
        {"s:SetDuration(2) s:SetSpeed(0.5) return s:GetDuration() .. ',' .. s:GetSpeed()", "2,0.5"},
        {"s:SetCyclic(true) s:SetDestroysOnEnd(false) return tostring(s:IsCyclic()) .. "
         "tostring(s:IsDestroysOnEnd())",
         "truefalse"},
        {"s:SetDuration(3) s:Play() s:Rewind(1.5) return s:GetCurrentTime()", "1.5"},
        {"s:SetDuration(3) s:Rewind(true) return s:GetCurrentTime()", "3"},
        {"s:SetDuration(3) s:PlayFrom(2) return s:GetCurrentTime()", "2"},
        {"s:SetDuration(3) s:PlayFrom(1, 1.5) s:Pause() s:Resume() return s:GetCurrentTime()", "1"},
        {"s:PlayWithDelay(1) return tostring(s:IsPaused())", "false"},
        {"return s:GetElementByName('f'):GetName() .. tostring(s:GetElementByName('x'))", "fnil"},
        {"f:SetParentElement(e) return f:GetParentElement():GetName()", "e"},
        {"s:RegisterParentInfo('f', 'e') s:Play() return f:GetParentElement():GetName()", "e"},
        {"s:RemoveElement(f) return tostring(s:GetElementByName('f'))", "nil"},
        {"return e:GetTexture():GetWidth() .. 'x' .. e:GetTexture():GetHeight()", "32x16"},
        {"e:GetEffector():SetKey(1, 0, 3) e:GetEffector():SetKey(1, 1, 5) s:Play() return e:GetX()", "3"},
        {"e:SetHotSpot(1, 2) return e:GetTexture():GetHotX() .. ',' .. e:GetTexture():GetHotY()", "1,2"},
        {"e:SetVisible(false) e:SetBlendColor(0xFF00FF00) e:SetFrameSynchronizationActive(true) "
         "s:SetConsiderParentOpacity(false) s:SetEndAction('x') s:SetEndAction('y', {}) return 'ok'",
         "ok"},
    };
    for (const Case& c : cases)
    {
        // The body runs inside an inner function so that its return statement ends only that
        // function. The outer one can then still destroy the sequence before handing back the
        // result.
        scripts.RunString(
            std::string("function Fixture()\n"
                        "  local s = CreateCompositionSequence()\n"
                        "  local e = CreateCompositionElement(PIC) e:SetName('e') s:AddElement(e)\n"
                        "  local f = CreateCompositionElement(PIC) f:SetName('f') s:AddElement(f)\n"
                        "  s:AttachTo(ROOT)\n"
                        "  local result = (function() ") +
            c.body +
            " end)()\n"
            "  s:Destroy()\n"
            "  return tostring(result)\n"
            "end");
        scripts.SetGlobal("ROOT", static_cast<CEntity*>(root));
        EXPECT_EQ(scripts.CallFunction<std::string>("Fixture"), c.expected) << c.body;
        EXPECT_TRUE(console.lines.empty())
            << c.body << ": " << (console.lines.empty() ? "" : console.lines[0]);
        console.lines.clear();
        manager.Update(0.0f);
        manager.Update(0.0f);
    }
}

// A script keeps a sequence and one of its elements; the sequence ends and
// the manager deletes it with its elements. Their later use is a script
// error that names them.
TEST_F(CompositionSequenceTest, ASequenceAndAnElementKeptPastTheirDeletionAreScriptErrors)
{
    const std::string picture = folder.Write("pics/kept.png");
    scripts.SetGlobal("PIC", picture);
    scripts.SetGlobal("ROOT", static_cast<CEntity*>(root));
    scripts.RunString("KeptSequence = CreateCompositionSequence() KeptSequence:SetName('intro') "
                      "KeptElement = CreateCompositionElement(PIC) KeptElement:SetName('spark') "
                      "KeptSequence:AddElement(KeptElement) KeptSequence:AttachTo(ROOT) "
                      "KeptSequence:SetDuration(0.5) KeptSequence:Play()");
    Frame(0.0f);
    // A step of 1.0 passes the duration of 0.5, so the sequence ends here, and the next update
    // deletes it while the script still keeps both objects.
    Frame(1.0f); // the end: it destroys itself
    Frame(0.0f); // deleted
    ASSERT_TRUE(PendingSequences().empty());
    ASSERT_TRUE(console.lines.empty()) << console.lines.front();
    // Each pair holds a script line and the exact error expected: the type, the name the object
    // had while alive, and the method that was called.
    const char* uses[][2] = {
        {"KeptElement:SetHotSpot(1, 1)", "CompositionElement \"spark\" was destroyed: SetHotSpot"},
        {"Width = KeptElement:GetTexture()", "CompositionElement \"spark\" was destroyed: GetTexture"},
        {"KeptSequence:Play()", "CompositionSequence \"intro\" was destroyed: Play"},
        {"Kept = KeptSequence:GetElementByName('spark')",
         "CompositionSequence \"intro\" was destroyed: GetElementByName"},
    };
    for (const auto& use : uses)
    {
        console.lines.clear();
        scripts.RunString(use[0]);
        ASSERT_EQ(console.lines.size(), 1u) << use[0];
        EXPECT_EQ(console.lines[0], use[1]) << use[0];
    }
    // These globals are not among those TearDown clears, so they are released here and do not
    // reach the next test.
    scripts.RunString("KeptSequence = nil KeptElement = nil Kept = nil Width = nil PIC = nil ROOT = nil");
}

} // namespace
