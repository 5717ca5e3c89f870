/*
 * Stores a rectangle and an on/off flag, and applies them to the platform around a single draw.
 * The setters change only this stored state; the platform hears of it in BeginClip, and EndClip
 * gives the whole target back. Each object takes its own platform reference when it is built and
 * releases it when it dies, so copying carries over the flag and rectangle but not the pointer.
 */
#include "Corvane/Graphics/RenderClipper.h"

#include "Corvane/Core/ScriptManager.h"
#include "platform/hge/hge.h"

#include <cmath>

namespace Corvane
{

CRenderClipper::CRenderClipper() : m_hge(hgeCreate(HGE_VERSION)) {}

CRenderClipper::CRenderClipper(const CRenderClipper& other)
    : m_hge(hgeCreate(HGE_VERSION)), m_enabled(other.m_enabled), m_rect(other.m_rect)
{
}

CRenderClipper& CRenderClipper::operator=(const CRenderClipper& other)
{
    if (this == &other)
        return *this;
    m_enabled = other.m_enabled;
    m_rect = other.m_rect;
    return *this;
}

CRenderClipper::~CRenderClipper()
{
    if (m_hge)
        m_hge->Release();
}

void CRenderClipper::SetClippingRect(float x, float y, float w, float h)
{
    // Kept as corners: (10, 20, 100, 50) is stored as 10, 20, 110, 70, and BeginClip subtracts to
    // get the size back.
    m_rect.Set(x, y, x + w, y + h);
    m_enabled = true;
}

void CRenderClipper::ResetClippingRect()
{
    m_enabled = false;
}

void CRenderClipper::AssignClippingRect(const CRenderClipper* other)
{
    if (!other)
        return;
    m_enabled = other->m_enabled;
    m_rect = other->m_rect;
}

bool CRenderClipper::IsClippingEnabled() const
{
    return m_enabled;
}

bool CRenderClipper::ToClipInt(float value, int& out)
{
    const double v = value;
    // Converting an out-of-range float to int is undefined, so the range is tested first, in
    // double, where both limits are exact.
    if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0)
        return false;
    out = int(v);
    return true;
}

bool CRenderClipper::BeginClip()
{
    if (!m_enabled)
        return false;
    int height, width, y1, x1;
    // All four values are converted before the platform is called, so a rectangle that fails
    // leaves its clipping untouched.
    if (!ToClipInt(m_rect.y2 - m_rect.y1, height) || !ToClipInt(m_rect.x2 - m_rect.x1, width) ||
        !ToClipInt(m_rect.y1, y1) || !ToClipInt(m_rect.x1, x1))
        return false;
    if (m_hge)
        m_hge->Gfx_SetClipping(x1, y1, width, height);
    return true;
}

void CRenderClipper::EndClip()
{
    // Tests the flag, not what BeginClip returned, so the flag must not change between the two
    // calls.
    if (m_enabled && m_hge)
        m_hge->Gfx_SetClipping(0, 0, 0, 0);
}

} // namespace Corvane

namespace Corvane
{

bool RegisterRenderClipperScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    module(L)[class_<CRenderClipper>("CRenderClipper")
                  .def("SetClippingRect", &CRenderClipper::SetClippingRect)
                  .def("ResetClippingRect", &CRenderClipper::ResetClippingRect)
                  .def("AssignClippingRect", &CRenderClipper::AssignClippingRect)];
    return true;
}

} // namespace Corvane
