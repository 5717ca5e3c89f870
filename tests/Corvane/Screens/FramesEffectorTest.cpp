/*
 * Steps a frames effector over small animations and compares the frame shown after each update
 * with hand-worked sequences. The fixture installs a fake engine and a log in a temporary folder
 * before each test, and takes the engine away afterwards. A shared helper sets the mode, attaches,
 * adds the keys, plays, and then updates only while the effector is not paused. The later tests
 * build their own effectors to check when a play is refused, what attaching and detaching do to
 * the animation, and how a game object or a script uses one.
 */
#include "Corvane/Screens/FramesEffector.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Screens/GameObjectBase.h"
#include "platform/helpers/hgeAnimation.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{

using Corvane::CFramesEffector;
using OrvexFramework::CEntity;
using testing_support::FakeHge;

class FramesEffectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The machine source returns an empty record and the log path lies in the temporary
        // folder, so the log neither depends on the computer nor lands in the working directory.
        hgeOverrideForTesting(&hge);
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html");
        // Wide enough for five 16 x 16 frames side by side: 5 * 16 = 80.
        texture = hge.AddTexture(80, 16);
    }
    // Runs before the members are destroyed, so the override is gone while hge still exists.
    void TearDown() override { hgeOverrideForTesting(nullptr); }

    testing_support::TempFolder folder;
    FakeHge hge;
    HTEXTURE texture = 0;
};

struct SKeyFrame
{
    float time;
    int frame;
};

// The frame after each update of `dt`, updating only while not paused, as the
// entity manager does.
std::vector<int> RunFrames(hgeAnimation& animation, int mode, const std::vector<SKeyFrame>& keys, int updates,
                           float dt, bool* pausedAtEnd = nullptr)
{
    CEntity target;
    CFramesEffector e;
    e.SetMode(mode);
    // The mode set above is applied to the animation here; with mode 1 the animation jumps to its
    // last frame at once.
    e.AttachToAnimation(&target, &animation);
    for (const SKeyFrame& k : keys)
        e.SetKey(k.time, k.frame);
    // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void.
    EXPECT_TRUE(e.Play());
    std::vector<int> frames;
    for (int i = 0; i < updates; ++i)
    {
        // A paused effector is skipped but its frame is still recorded, so the result has one
        // entry per update and a finished run repeats its last frame.
        if (!e.IsPaused())
            e.Update(dt);
        frames.push_back(animation.GetFrame());
    }
    if (pausedAtEnd)
        *pausedAtEnd = e.IsPaused();
    return frames;
}

TEST_F(FramesEffectorTest, StepsFramesAtTheKeysPaceAndEndsByMode)
{
    // The keys run from frame 0 at 0 s to frame 4 at 1 s, so a frame lasts 1.0 / 4 = 0.25 s and
    // each update after the first moves one frame. Modes 1, 5 and 9 begin at frame 4 and hold it
    // for the whole 1.0 s, four updates after the clock starts, before stepping down to 3. Modes
    // 4, 5 and 12 go round again and are still unpaused after the listed updates.
    struct Case
    {
        int mode;
        std::vector<int> frames;
        bool paused;
    } cases[] = {
        // The first update only starts the clock.
        {0, {0, 1, 2, 3, 4, 4, 4}, true},
        {4, {0, 1, 2, 3, 4, 0, 1, 2}, false},
        {8, {0, 1, 2, 3, 4, 3, 2, 1, 0, 0}, true},
        {12, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2}, false},
        {1, {4, 4, 4, 4, 4, 3, 2, 1, 0, 0}, true},
        {5, {4, 4, 4, 4, 4, 3, 2, 1, 0, 4}, false},
        {9, {4, 4, 4, 4, 4, 3, 2, 1, 0, 1, 2, 3, 4, 4}, true},
    };
    for (const Case& c : cases)
    {
        hgeAnimation animation(texture, 5, 10.0f, 0, 0, 16, 16);
        bool paused = false;
        EXPECT_EQ(RunFrames(animation, c.mode, {{0.0f, 0}, {1.0f, 4}}, int(c.frames.size()), 0.25f, &paused),
                  c.frames)
            << "mode " << c.mode;
        EXPECT_EQ(paused, c.paused) << "mode " << c.mode;
        // The animation's own playback stays off, so the frames seen come from the effector alone.
        EXPECT_FALSE(animation.IsPlaying());
    }
}

TEST_F(FramesEffectorTest, EqualFramesHoldBetweenTheirKeys)
{
    hgeAnimation animation(texture, 5, 10.0f, 0, 0, 16, 16);
    bool paused = false;
    // The first update starts the clock and the other eight add 8 * 0.25 = 2.0 s, just reaching
    // the last key. The frames look the same while holding and after the end, so only the paused
    // flag tells them apart.
    EXPECT_EQ(RunFrames(animation, 0, {{1.0f, 4}, {2.0f, 4}}, 9, 0.25f, &paused),
              (std::vector<int>{0, 1, 2, 3, 4, 4, 4, 4, 4}));
    EXPECT_TRUE(paused); // the second key is reached after 1.0 s more
}

TEST_F(FramesEffectorTest, ALargeStepStopsAtTheEndKey)
{
    struct Case
    {
        int mode;
        std::vector<int> frames;
    } cases[] = {
        {0, {0, 4, 4}}, {4, {0, 4, 0}}, // the restart comes with the next update
    };
    for (const Case& c : cases)
    {
        hgeAnimation animation(texture, 5, 10.0f, 0, 0, 16, 16);
        CEntity target;
        CFramesEffector e;
        e.SetMode(c.mode);
        e.AttachToAnimation(&target, &animation);
        e.SetKey(0.0f, 0);
        e.SetKey(1.0f, 4);
        ASSERT_TRUE(e.Play());
        std::vector<int> frames;
        // 0.25 starts the clock, 2.0 is twice the length of the keys, and 0.0 shows that the
        // restart in mode 4 needs another update but no more time. The surplus second is not
        // carried into the next round.
        for (float dt : {0.25f, 2.0f, 0.0f})
        {
            if (!e.IsPaused())
                e.Update(dt);
            frames.push_back(animation.GetFrame());
        }
        EXPECT_EQ(frames, c.frames) << c.mode;
    }
}

TEST_F(FramesEffectorTest, StepsThatTakeNoTimeEndTheUpdate)
{
    // With steps that take no time, Update cannot rely on its time running out to finish, so it
    // must stop by itself.
    struct Case
    {
        std::vector<SKeyFrame> keys;
        int frames;
    } cases[] = {
        {{{0.0f, 0}}, 5},  // one key at time 0
        {{{0.0f, 7}}, 5},  // a frame the animation does not have
        {{{-1.0f, 0}}, 5}, // a key before time 0
        {{{0.0f, 3}}, 0},  // an animation without frames
    };
    for (const Case& c : cases)
    {
        hgeAnimation animation(texture, c.frames, 10.0f, 0, 0, 16, 16);
        CEntity target;
        CFramesEffector e;
        e.AttachToAnimation(&target, &animation);
        for (const SKeyFrame& k : c.keys)
            e.SetKey(k.time, k.frame);
        ASSERT_TRUE(e.Play());
        e.Update(0.25f);
        // The first update only starts the clock; this one does the stepping.
        e.Update(0.25f);
        // Getting here is the result: both updates returned.
        SUCCEED();
    }
}

TEST_F(FramesEffectorTest, PlayNeedsKeysATargetAndAnAnimation)
{
    hgeAnimation animation(texture, 5, 10.0f, 0, 0, 16, 16);
    CEntity target;
    CFramesEffector noKeys;
    noKeys.AttachToAnimation(&target, &animation);
    EXPECT_FALSE(noKeys.Play());

    CFramesEffector noTarget;
    noTarget.SetKey(1.0f, 2);
    EXPECT_FALSE(noTarget.Play());
    // An animation without a target is refused too.
    noTarget.AttachToAnimation(nullptr, &animation);
    EXPECT_FALSE(noTarget.Play());

    CFramesEffector noAnimation;
    noAnimation.SetKey(1.0f, 2);
    noAnimation.AttachTo(&target);
    EXPECT_FALSE(noAnimation.Play());
    noAnimation.Update(1.0f);

    CFramesEffector detached;
    detached.AttachToAnimation(&target, &animation);
    detached.SetKey(0.0f, 0);
    detached.SetKey(1.0f, 4);
    ASSERT_TRUE(detached.Play());
    detached.Detach();
    // Starts the clock, were it still attached; the next 0.5 s would then show frame 0.5 / 0.25 =
    // 2.
    detached.Update(0.0f);
    detached.Update(0.5f);
    EXPECT_EQ(animation.GetFrame(), 0); // no longer drives the animation
}

TEST_F(FramesEffectorTest, ModeKeysAndAttachingSetTheAnimation)
{
    hgeAnimation animation(texture, 5, 10.0f, 0, 0, 16, 16);
    animation.Play();
    CEntity target;
    CFramesEffector e;
    e.SetMode(1); // before an animation: only recorded
    e.AttachToAnimation(&target, &animation);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(animation.GetFrame(), 4);
    // Once attached, a mode change moves the animation straight to the mode's starting frame.
    e.SetMode(0);
    EXPECT_EQ(animation.GetFrame(), 0);
    e.SetKey(1.0f, 3);
    // A second key at the same time replaces the first, so one key with frame 2 remains.
    e.SetKey(1.0f, 2);
    ASSERT_EQ(e.GetKeys().size(), 1u);
    EXPECT_EQ(e.GetKeys().at(1.0f), 2);
    // NaN compares false with every number and has no place among keys ordered by time, so it is
    // refused.
    e.SetKey(std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(e.GetKeys().size(), 1u);
    EXPECT_TRUE(e.Play());
    // Stop pauses without ending the play, so the next Play returns true and leaves the pause in
    // place.
    e.Stop();
    EXPECT_TRUE(e.Play()); // still playing: nothing changes
    EXPECT_TRUE(e.IsPaused());
}

TEST_F(FramesEffectorTest, GameObjectsAnimationIsFollowedWhenReplaced)
{
    OrvexFramework::CEntityManager manager;
    auto* object = new Corvane::CGameObjectBase(
        "clock", new Corvane::CAnimation(Corvane::CTextureHandle(), 5, 10.0f, 0, 0, 16, 16), 0, 0, 0, 0, 1,
        1);
    EXPECT_TRUE(object->GetAnimation()->IsPlaying()); // a positive speed starts it
    CFramesEffector e;
    e.AttachToGameObject(object);
    EXPECT_FALSE(object->GetAnimation()->IsPlaying());
    e.SetKey(0.0f, 0);
    e.SetKey(1.0f, 4);
    ASSERT_TRUE(e.Play());
    e.Update(0.0f);
    e.Update(0.25f);
    EXPECT_EQ(object->GetAnimation()->GetFrame(), 1);
    Corvane::CAnimation replacement(Corvane::CTextureHandle(), 5, 10.0f, 0, 0, 16, 16);
    // The effector goes on from the frame it finds, so starting the replacement at 1 makes the
    // next step land on 2.
    replacement.SetFrame(1);
    object->SetAnimation(&replacement); // the old animation is deleted
    // Works only if the effector asks the object for its current animation instead of keeping a
    // pointer to the deleted one.
    e.Update(0.25f);
    EXPECT_EQ(object->GetAnimation()->GetFrame(), 2);

    CFramesEffector none;
    none.AttachToGameObject(nullptr);
    EXPECT_EQ(none.GetParent(), nullptr);
}

TEST_F(FramesEffectorTest, ScriptsCreateFramesEffectors)
{
    OrvexFramework::CEntityManager manager;
    auto* object = new Corvane::CGameObjectBase(
        "clock", new Corvane::CAnimation(Corvane::CTextureHandle(), 5, 10.0f, 0, 0, 16, 16), 0, 0, 0, 0, 1,
        1);
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    // Play is tried before and after attaching: without a target it fails even though a key is
    // set.
    scripts.RunString("function Fixture(object)\n"
                      "  local f = CreateFramesEffector()\n"
                      "  f:SetMode(8) f:SetKey(0.5, 2)\n"
                      "  local before = f:Play()\n"
                      "  f:AttachToGameObject(object)\n"
                      "  return tostring(before) .. ',' .. tostring(f:Play())\n"
                      "end");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", object), "false,true");
    CFramesEffector* made = nullptr;
    // The script returns only a string, so the effector is looked up among the new entities that
    // wait to join the manager.
    for (CEntity* e : manager.GetPendingEntities())
        if (auto* f = dynamic_cast<CFramesEffector*>(e))
            made = f;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), object);
    EXPECT_EQ(made->GetMode(), 8);
    EXPECT_EQ(made->GetKeys().size(), 1u);
    // The script manager is shared by the tests, so the global is cleared again.
    scripts.RunString("Fixture = nil");
}

} // namespace
