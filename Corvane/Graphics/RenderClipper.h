// A mix-in that gives a drawable entity an optional clip rectangle. The owner
// calls BeginClip before it draws and EndClip after it.
#pragma once

#include "Corvane/Core/HandleTarget.h"
#include "platform/helpers/hgeRect.h"

class HGE;

namespace Corvane
{

class CRenderClipper
{
public:
    CRenderClipper();
    CRenderClipper(const CRenderClipper& other);
    CRenderClipper& operator=(const CRenderClipper& other);
    virtual ~CRenderClipper();

    // Clips to (x, y, w, h) from now on.
    virtual void SetClippingRect(float x, float y, float w, float h);
    // Stops clipping; the rectangle is kept.
    virtual void ResetClippingRect();
    // Takes the other's flag and whole rectangle; no clipper: nothing changes.
    virtual void AssignClippingRect(const CRenderClipper* other);
    virtual bool IsClippingEnabled() const;

    // When enabled, sets the platform's clipping. A rectangle whose values are
    // not finite or do not fit a 32-bit integer is skipped for this draw (false;
    // the platform is not called).
    bool BeginClip();
    // When enabled, restores clipping to the whole target.
    void EndClip();

    const hgeRect& GetClippingRect() const { return m_rect; }

    // Truncates toward zero when `value` is finite and fits an int32.
    static bool ToClipInt(float value, int& out);

private:
    HGE* m_hge;
    bool m_enabled = false;
    hgeRect m_rect;
};

// Registers "CRenderClipper" (no constructor) with the script state.
bool RegisterRenderClipperScript();

// Scripts call its methods on entities they hold through handles.
template <>
struct IsScriptHandled<CRenderClipper> : std::true_type
{
};

} // namespace Corvane
