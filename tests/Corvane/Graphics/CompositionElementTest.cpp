/*
 * Tests an animated picture in a composition: where its quad lands, how it follows a parent
 * element, which frame and colour it shows and when it is drawn at all. An element has its own
 * effector, which sets its position and time window, while a shared render context supplies the
 * frame number that limits how often matrices are computed. Drawing needs an open render scope,
 * which the Draw helper provides. Tests that move an element between two draws must advance the
 * context's frame first, or the old place is drawn again.
 */
#include "Corvane/Graphics/CompositionElement.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/AnimationEffectorEx.h"
#include "Corvane/Graphics/RenderContext.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Corvane::CAnimation;
using Corvane::CCompositionElement;
using Corvane::CCompositionRenderScope;
using testing_support::FakeHge;

// Makes frames of 16 x 16 at 10 per second without a texture. Texture coordinates then stay in
// pixels, so frame 5 begins at 80.
std::shared_ptr<CAnimation> MakeAnimation(int frames, int mode = HGEANIM_FWD | HGEANIM_LOOP)
{
    auto a = std::make_shared<CAnimation>(Corvane::CTextureHandle(), frames, 10.0f, 0.0f, 0.0f, 16.0f, 16.0f);
    a->SetMode(mode);
    return a;
}

class CompositionElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&hge);
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html");
        Corvane::SetRenderContext(&context);
        context.AdvanceFrame();
    }
    void TearDown() override
    {
        Corvane::SetRenderContext(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    // Draws as a sequence does, and gives the quad drawn.
    hgeQuad Draw(CCompositionElement& e)
    {
        // Drops earlier quads, so that the count of one below speaks for this draw alone.
        hge.quads.clear();
        CCompositionRenderScope scope;
        e.Render();
        EXPECT_EQ(hge.quads.size(), 1u);
        // A failed EXPECT does not leave the function, so an empty list must not reach back().
        return hge.quads.empty() ? hgeQuad{} : hge.quads.back();
    }

    testing_support::TempFolder folder;
    FakeHge hge;
    Corvane::CRenderContext context;
};

void ExpectCorner(const hgeQuad& q, int i, float x, float y)
{
    // The quarter turn is given as a rounded float, so corners match only within a small
    // tolerance.
    EXPECT_NEAR(q.v[i].x, x, 1e-3f) << "corner " << i;
    EXPECT_NEAR(q.v[i].y, y, 1e-3f) << "corner " << i;
}

TEST_F(CompositionElementTest, QuadIsPlacedAroundTheHotSpot)
{
    struct Case
    {
        float x, y, scale, angle;
        // Corners run clockwise from the top left. The hot spot (8, 8) lands on the position, so
        // the first corner is 100 - 8 and 50 - 8; at scale 2 it is 16 away instead. After a
        // quarter turn that corner is at the top right.
        float corners[4][2];
    } cases[] = {
        {100, 50, 1, 0, {{92, 42}, {108, 42}, {108, 58}, {92, 58}}},
        {100, 50, 2, 0, {{84, 34}, {116, 34}, {116, 66}, {84, 66}}},
        {100, 50, 1, 1.5707964f, {{108, 42}, {108, 58}, {92, 58}, {92, 42}}},
    };
    for (const Case& c : cases)
    {
        CCompositionElement e(MakeAnimation(1));
        e.SetHotSpot(8, 8);
        e.SetXY(c.x, c.y);
        e.SetScale(c.scale);
        e.SetAngle(c.angle);
        const hgeQuad q = Draw(e);
        for (int i = 0; i < 4; ++i)
            ExpectCorner(q, i, c.corners[i][0], c.corners[i][1]);
        context.AdvanceFrame();
    }
}

TEST_F(CompositionElementTest, MatricesAreRecomputedAtMostOncePerFrame)
{
    CCompositionElement e(MakeAnimation(1));
    e.SetXY(10, 10);
    ExpectCorner(Draw(e), 0, 10, 10);
    EXPECT_EQ(e.GetStamp(), context.GetFrameNumber());
    e.SetXY(20, 20);
    ExpectCorner(Draw(e), 0, 10, 10); // same frame: not recomputed
    context.AdvanceFrame();
    ExpectCorner(Draw(e), 0, 20, 20);
    context.AdvanceFrame();
    ExpectCorner(Draw(e), 0, 20, 20);
    // The stamp holds the frame of the last real recomputation; a frame that finds nothing changed
    // leaves it as it was.
    EXPECT_EQ(e.GetStamp(), context.GetFrameNumber() - 1); // found unchanged

    // The matrices computed last stay in use, so the element is still drawn at (20, 20).
    Corvane::SetRenderContext(nullptr); // without a render context nothing is recomputed
    e.SetXY(30, 30);
    ExpectCorner(Draw(e), 0, 20, 20);
    Corvane::SetRenderContext(&context);
}

TEST_F(CompositionElementTest, FollowerTakesItsParentsRotationAndScale)
{
    CCompositionElement parent(MakeAnimation(1));
    parent.SetHotSpot(8, 8);
    parent.SetXY(100, 100);
    parent.SetAngle(1.5707964f);
    CCompositionElement child(MakeAnimation(1));
    child.SetXY(8, 8); // at the parent's hot spot
    child.SetParentElement(&parent);
    // The parent has not been drawn yet, so drawing the child must bring the parent's matrices up
    // to date as well. The child's top edge of 16 points down after the quarter turn, from (100,
    // 100) to (100, 116).
    hgeQuad q = Draw(child);
    ExpectCorner(q, 0, 100, 100);
    ExpectCorner(q, 1, 100, 116);

    context.AdvanceFrame();
    parent.SetAngle(0);
    parent.SetScale(2);
    parent.SetX(200);
    // Drawing the parent first uses up its recomputation for this frame. The child's own values
    // are unchanged, yet it must still notice the parent's move; its top edge is now 16 * 2 = 32
    // long, from 200 to 232.
    Draw(parent);
    q = Draw(child); // the parent moved in this frame: the child follows
    ExpectCorner(q, 0, 200, 100);
    ExpectCorner(q, 1, 232, 100);
}

TEST_F(CompositionElementTest, ParentLinksRefuseLoopsAndEndWithTheParent)
{
    CCompositionElement a(MakeAnimation(1));
    CCompositionElement b(MakeAnimation(1));
    a.SetParentElement(&a);
    EXPECT_EQ(a.GetParentElement(), nullptr);
    b.SetParentElement(&a);
    // Following the parents up from b leads back to a, so the link is refused and a stays without
    // a parent.
    a.SetParentElement(&b); // a loop
    EXPECT_EQ(a.GetParentElement(), nullptr);
    {
        CCompositionElement c(MakeAnimation(1));
        b.SetParentElement(&c);
        EXPECT_EQ(b.GetParentElement(), &c);
    }
    // A destroyed parent clears the link in its follower, so the draw below does not reach through
    // a dangling pointer.
    EXPECT_EQ(b.GetParentElement(), nullptr); // c is gone
    Draw(b);
}

TEST_F(CompositionElementTest, FrameSynchronisationFollowsTheEffectorsWindow)
{
    struct Case
    {
        int mode;
        float time;
        // The frame comes from the share of the window 1..3 that has passed: at 1.5 s it is 0.25,
        // which of 10 frames gives 2.5, cut to 2. In reverse it is 0.75, giving 7. At 3 s the
        // result 10 is limited to the last frame, 9.
        int frame;
        bool visible;
    } cases[] = {
        {HGEANIM_FWD, 2.0f, 5, true},  {HGEANIM_FWD, 3.0f, 9, true},
        {HGEANIM_FWD, 1.5f, 2, true},  {HGEANIM_FWD, 1.0f, 0, true},
        {HGEANIM_FWD, 0.5f, 4, false}, {HGEANIM_FWD, 3.5f, 9, true}, // the clock stops at the end
        {HGEANIM_REV, 2.0f, 5, true},  {HGEANIM_REV, 1.5f, 7, true},
        {HGEANIM_REV, 3.0f, 0, true},  {HGEANIM_LOOP, 2.0f, 4, true}, // a looping animation runs by itself
    };
    for (const Case& c : cases)
    {
        CCompositionElement e(MakeAnimation(10, c.mode));
        // Frame 4 is a marker: it remains where synchronisation must not act, before the window
        // opens and for a looping animation.
        e.GetAnimation()->SetFrame(4);
        e.GetEffector()->SetLifeTime(1.0f, 3.0f);
        e.SetFrameSynchronizationActive(true);
        e.SetCurrentTime(c.time);
        EXPECT_EQ(e.GetAnimation()->GetFrame(), c.frame) << c.mode << " at " << c.time;
        EXPECT_EQ(e.IsElementVisible(), c.visible) << c.mode << " at " << c.time;
        EXPECT_FALSE(e.GetEffector()->IsPaused());
    }
}

TEST_F(CompositionElementTest, DrawnFrameIsTheAnimationsCurrentOne)
{
    CCompositionElement e(MakeAnimation(10, HGEANIM_FWD));
    e.GetEffector()->SetLifeTime(0.0f, 1.0f);
    e.SetFrameSynchronizationActive(true);
    e.SetCurrentTime(0.0f);
    EXPECT_FLOAT_EQ(Draw(e).v[0].tx, 0.0f);
    // Matrices are kept within a render frame, but the texture part of the quad must be fresh:
    // 0.55 of 10 frames is frame 5, which begins at 5 * 16 = 80.
    e.SetCurrentTime(0.55f); // same render frame, new picture frame
    EXPECT_FLOAT_EQ(Draw(e).v[0].tx, 80.0f);
    e.RewindToEdge(true);
    EXPECT_EQ(e.GetAnimation()->GetFrame(), 9);
    EXPECT_FLOAT_EQ(Draw(e).v[0].tx, 144.0f);
    e.RewindToEdge(false);
    EXPECT_EQ(e.GetAnimation()->GetFrame(), 0);
}

TEST_F(CompositionElementTest, RewindPutsTheEffectorAtItsEdges)
{
    CCompositionElement e(MakeAnimation(3));
    e.GetEffector()->SetKey(1, 0.0f, 5.0f);
    e.GetEffector()->SetKey(1, 2.0f, 25.0f);
    // Rewinding to the end sets the clock to 2 s and writes the last key's value without an
    // update.
    e.RewindToEdge(true);
    EXPECT_FLOAT_EQ(e.GetX(), 25.0f);
    EXPECT_FLOAT_EQ(e.GetEffector()->GetCurrentTime(), 2.0f);
    EXPECT_FALSE(e.GetEffector()->IsPaused());
    // The flag must be down again afterwards, as it is shared and not part of one element.
    EXPECT_FALSE(Corvane::CompositionUpdateInProgress);
    e.RewindToEdge(false);
    EXPECT_FLOAT_EQ(e.GetX(), 5.0f);
    // No Play is called: the rewind leaves the effector running from its start, so 1 s leads
    // halfway from 5 to 25.
    e.Update(1.0f);
    EXPECT_FLOAT_EQ(e.GetX(), 15.0f);
}

TEST_F(CompositionElementTest, ColourTakesTheOpacityAndTheBlendColour)
{
    struct Case
    {
        float opacity, factor;
        bool blend;
        // Alpha is 255 times opacity times factor, cut to a whole number: 0.5 * 0.5 gives 63.75
        // and so 0x3F. A blend colour replaces the animation's colour but is still faded by the
        // opacity.
        DWORD color;
        // Opacity 0.005 would still give an alpha of 1, yet such a faint element is skipped
        // altogether.
        bool drawn;
    } cases[] = {
        {1.0f, 1.0f, false, 0xFF112233, true}, {0.5f, 1.0f, false, 0x7F112233, true},
        {0.5f, 0.5f, false, 0x3F112233, true}, {1.0f, 1.0f, true, 0xFFABCDEF, true},
        {0.5f, 1.0f, true, 0x7FABCDEF, true},  {0.005f, 1.0f, false, 0, false},
        {1.0f, 0.0f, false, 0, false},
    };
    for (const Case& c : cases)
    {
        CCompositionElement e(MakeAnimation(1));
        e.GetAnimation()->SetColor(0xFF112233);
        e.SetOpacity(c.opacity);
        e.SetOpacityFactor(c.factor);
        if (c.blend)
            e.SetBlendColor(0xFFABCDEF);
        hge.quads.clear();
        {
            CCompositionRenderScope scope;
            e.Render();
        }
        ASSERT_EQ(hge.quads.size(), c.drawn ? 1u : 0u) << c.opacity << " " << c.factor;
        if (c.drawn)
        {
            for (const hgeVertex& v : hge.quads[0].v)
                EXPECT_EQ(v.col, c.color);
        }
    }
}

TEST_F(CompositionElementTest, NothingIsDrawnOutsideASequenceOrWithoutAPicture)
{
    CCompositionElement e(MakeAnimation(1));
    // No render scope is open here, so the element draws nothing.
    e.Render(); // as the entity manager would
    // An element may have no animation; drawing, updating, setting the time and rewinding must all
    // cope with that.
    CCompositionElement none(nullptr);
    {
        CCompositionRenderScope scope;
        none.Render();
        none.Update(0.5f);
        none.SetCurrentTime(1.0f);
        none.RewindToEdge(true);
    }
    EXPECT_TRUE(hge.quads.empty());
}

TEST_F(CompositionElementTest, HiddenElementsDoNotAdvanceTheirAnimation)
{
    CCompositionElement e(MakeAnimation(4));
    e.GetAnimation()->Play();
    e.Update(0.0f); // starts the animation's clock
    e.SetVisible(false);
    // Would pass five frames if the element were visible.
    e.Update(0.5f);
    EXPECT_EQ(e.GetAnimation()->GetFrame(), 0);
    e.SetVisible(true);
    // One frame's time at 10 per second. Frame 1 shows that the hidden half second is not made up
    // later; six steps over four frames would have ended at frame 2.
    e.Update(0.1f);
    EXPECT_EQ(e.GetAnimation()->GetFrame(), 1);
}

} // namespace
