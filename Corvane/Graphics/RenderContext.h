// The process-wide render context: a frame number that runs 1..1000 (so
// per-frame caches can tell whether they are current) and a stack of render
// states.
#pragma once

#include "Corvane/Core/Rect.h"

#include <deque>
#include <memory>

namespace Corvane
{

class CRenderContext
{
public:
    class CRenderState
    {
    public:
        virtual ~CRenderState() = default;
        SRect rect;
    };

    CRenderContext() = default;
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;
    virtual ~CRenderContext() = default;

    // 0 before the first frame, then 1, 2, ..., 1000, 1, 2, ...
    void AdvanceFrame();
    int GetFrameNumber() const { return m_frameNumber; }

    void PushState();
    void PopState(); // an empty stack: nothing
    // The top state; the stack must not be empty.
    CRenderState& GetTopState();
    void SetTopStateRect(const SRect& rect); // an empty stack: nothing
    size_t GetStateCount() const { return m_states.size(); }

private:
    int m_frameNumber = 0;
    std::deque<std::unique_ptr<CRenderState>> m_states;
};

// Null until the application makes the context, and again after it deletes it.
CRenderContext* GetRenderContext();
void SetRenderContext(CRenderContext* context);

} // namespace Corvane
