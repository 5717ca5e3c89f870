/*
 * Counts frames and keeps the stack of render states behind one global pointer, which
 * SetRenderContext replaces without deleting the old context.
 */
#include "Corvane/Graphics/RenderContext.h"

namespace Corvane
{
namespace
{

CRenderContext* g_renderContext = nullptr;

} // namespace

void CRenderContext::AdvanceFrame()
{
    // 1000 is followed by 1, so 0 keeps its meaning of no frame yet.
    if (++m_frameNumber > 1000)
        m_frameNumber = 1;
}

void CRenderContext::PushState()
{
    m_states.push_back(std::make_unique<CRenderState>());
}

void CRenderContext::PopState()
{
    if (!m_states.empty())
        m_states.pop_back();
}

CRenderContext::CRenderState& CRenderContext::GetTopState()
{
    // Calling back() on an empty deque is undefined, so a PushState must come first.
    return *m_states.back();
}

void CRenderContext::SetTopStateRect(const SRect& rect)
{
    if (!m_states.empty())
        m_states.back()->rect = rect;
}

CRenderContext* GetRenderContext()
{
    return g_renderContext;
}

void SetRenderContext(CRenderContext* context)
{
    g_renderContext = context;
}

} // namespace Corvane
