/*
 * Checks the render context's frame counter, its stack of states and the global pointer to the
 * current context.
 */
#include "Corvane/Graphics/RenderContext.h"

#include <gtest/gtest.h>

using Corvane::CRenderContext;

namespace
{

// Zero is seen only before the first frame; after 1000 the counter wraps to 1, not 0.
TEST(RenderContextTest, FrameNumberRunsOneToAThousand)
{
    CRenderContext context;
    EXPECT_EQ(context.GetFrameNumber(), 0);
    context.AdvanceFrame();
    EXPECT_EQ(context.GetFrameNumber(), 1);
    for (int i = 1; i < 1000; ++i)
        context.AdvanceFrame();
    EXPECT_EQ(context.GetFrameNumber(), 1000);
    context.AdvanceFrame();
    EXPECT_EQ(context.GetFrameNumber(), 1);
}

// A pushed state starts with an empty rectangle instead of inheriting the one below, which
// reappears on pop. Setting a rectangle on an empty stack does nothing.
TEST(RenderContextTest, StateStack)
{
    CRenderContext context;
    context.PopState(); // empty: nothing
    context.SetTopStateRect(Corvane::SRect(1, 2, 3, 4));
    EXPECT_EQ(context.GetStateCount(), 0u);
    context.PushState();
    EXPECT_TRUE(context.GetTopState().rect.IsEmpty());
    context.SetTopStateRect(Corvane::SRect(1, 2, 3, 4));
    context.PushState();
    EXPECT_TRUE(context.GetTopState().rect.IsEmpty());
    context.PopState();
    EXPECT_EQ(context.GetTopState().rect, Corvane::SRect(1, 2, 3, 4));
}

TEST(RenderContextTest, GlobalPointer)
{
    EXPECT_EQ(Corvane::GetRenderContext(), nullptr);
    CRenderContext context;
    Corvane::SetRenderContext(&context);
    EXPECT_EQ(Corvane::GetRenderContext(), &context);
    // The context is a local, so the global must not outlive it.
    Corvane::SetRenderContext(nullptr);
}

} // namespace
