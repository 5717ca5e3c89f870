/*
 * Draws an animated picture that is moved by its own effector and can follow another element.
 * Update advances the animation and the effector; drawing happens only inside a
 * CCompositionRenderScope, where DrawElement refreshes the matrices, fills in texture coordinates
 * and colour, and hands the quad to HGE. Elements are linked by raw pointers in both directions,
 * which SetParentElement and the destructor keep in step. Matrices are rebuilt at most once per
 * frame number, parents before followers.
 */
#include "Corvane/Graphics/CompositionElement.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/AnimationEffectorEx.h"
#include "Corvane/Graphics/RenderContext.h"
#include "Corvane/Graphics/SpriteQuad.h"

#include <luabind/detail/class_registry.hpp>

#include <algorithm>

namespace Corvane
{

namespace
{

// A counter rather than a flag, so that leaving an inner scope does not end the outer one.
int renderScopeDepth = 0;

} // namespace

CCompositionRenderScope::CCompositionRenderScope()
{
    ++renderScopeDepth;
}

CCompositionRenderScope::~CCompositionRenderScope()
{
    --renderScopeDepth;
}

bool CCompositionRenderScope::IsActive()
{
    return renderScopeDepth > 0;
}

CCompositionElement::CCompositionElement(std::shared_ptr<CAnimation> animation)
    : m_animation(std::move(animation)), m_effector(std::make_shared<CAnimationEffectorEx>()),
      m_hge(hgeCreate(HGE_VERSION))
{
    m_effector->AttachTo(this);
}

CCompositionElement::~CCompositionElement()
{
    // Followers outlive this element as far as the links go: they are cut loose first, then
    // SetParentElement takes this element off its own parent's list.
    for (CCompositionElement* follower : m_followers)
        follower->m_parentElement = nullptr;
    m_followers.clear();
    SetParentElement(nullptr);
    m_effector.reset();
    m_animation.reset();
    if (m_hge)
        m_hge->Release();
}

void CCompositionElement::SetTransformDirty(bool dirty)
{
    m_transformDirty = dirty;
}

void CCompositionElement::SetVisible(bool visible)
{
    m_visible = visible;
}

void CCompositionElement::SetBlendColor(DWORD color)
{
    m_blendColor = color;
    m_blendColorSet = true;
}

void CCompositionElement::SetHotSpot(float x, float y)
{
    if (m_animation)
        m_animation->SetHotSpot(x, y);
    // Kept here as well, because UpdateMatrices builds the local matrix from these copies and not
    // from the animation.
    m_hotX = x;
    m_hotY = y;
}

void CCompositionElement::SetParentElement(CCompositionElement* parent)
{
    if (parent == m_parentElement)
        return;
    // Walks up from the new parent. If B follows A, giving A the parent B meets A on the way and
    // is refused; such a ring would make UpdateMatrices recurse without end.
    for (const CCompositionElement* e = parent; e; e = e->m_parentElement)
    {
        if (e == this)
        {
            CHtmlLog::GetInstance().Warning("CompositionElement: an element cannot follow itself (\"" +
                                            GetName() + "\")");
            return;
        }
    }
    if (m_parentElement)
    {
        auto& siblings = m_parentElement->m_followers;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parentElement = parent;
    if (parent)
        parent->m_followers.push_back(this);
    // The element's own position may be unchanged, yet its world matrix must be rebuilt with the
    // new parent.
    m_transformDirty = true;
}

void CCompositionElement::SetCurrentTime(float t)
{
    m_effector->SetCurrentTime(t);
    // An update of zero length writes the values for the new time without moving the clock
    // further, unless a start delay is still running. The Go after it leaves the effector running.
    CCompositionElement::Update(0.0f);
    m_effector->Go();
}

void CCompositionElement::RewindToEdge(bool toEnd)
{
    // Restoring the earlier value, not false, keeps the flag right when this is called during an
    // effector update.
    const bool wasUpdating = CompositionUpdateInProgress;
    CompositionUpdateInProgress = true;
    if (toEnd)
    {
        m_effector->SetToFinish();
        if (m_animation)
            m_animation->SetFrame(m_animation->GetFrames() - 1);
    }
    else
    {
        m_effector->SetToStart();
        if (m_animation)
            m_animation->SetFrame(0);
    }
    CompositionUpdateInProgress = wasUpdating;
    m_effector->Go();
}

void CCompositionElement::Update(float dt)
{
    // The animation runs on its own time unless frame synchronisation is on and it does not loop;
    // then the effector's clock picks the frame below.
    if (m_visible && m_animation && (!m_frameSync || (m_animation->GetMode() & HGEANIM_LOOP)))
        m_animation->Update(dt);
    CompositionUpdateInProgress = true;
    m_effector->Update(dt);
    CompositionUpdateInProgress = false;
    // Tested after the effector's update, which may have changed m_visible and has moved the clock
    // the frame depends on.
    if (m_visible && m_animation && m_frameSync && !(m_animation->GetMode() & HGEANIM_LOOP))
        SyncFrameToEffector();
}

void CCompositionElement::SyncFrameToEffector()
{
    const float t = m_effector->GetCurrentTime();
    const float delay = m_effector->GetDelayRemaining();
    const float s = m_effector->GetLifeTimeStart() + delay;
    const float e = m_effector->GetLifeTimeEnd() + delay;
    const int n = m_animation->GetFrames();
    const bool backwards = (m_animation->GetMode() & HGEANIM_REV) != 0;
    const int first = backwards ? n - 1 : 0;
    const int last = backwards ? 0 : n - 1;
    // These two tests also catch a window of zero length, so the division below has a positive
    // divisor.
    if (t <= s)
    {
        m_animation->SetFrame(first);
    }
    else if (t >= e)
    {
        m_animation->SetFrame(last);
    }
    else
    {
        float p = (t - s) / (e - s);
        if (backwards)
            p = 1.0f - p;
        // With 8 frames, a window of [1, 3], no delay and t = 1.5, p is 0.25 and the frame is 2;
        // backwards p becomes 0.75 and the frame 6.
        m_animation->SetFrame(int(float(n) * p));
    }
}

void CCompositionElement::UpdateMatrices()
{
    const CRenderContext* context = GetRenderContext();
    if (!context)
        return;
    const int frame = context->GetFrameNumber();
    if (m_stamp == frame)
        return;
    bool parentChanged = false;
    if (m_parentElement)
    {
        m_parentElement->UpdateMatrices();
        // A parent's stamp equals the frame only if its world matrix was rebuilt in this frame; an
        // unchanged parent carries frame - 1.
        parentChanged = m_parentElement->m_stamp == frame;
    }
    const OrvexFramework::CEntity* entityParent = GetParent();
    const float x = GetScrXNoRotation();
    const float y = GetScrYNoRotation();
    const float sx = scaleX * (entityParent ? entityParent->GetScrScaleX() : 1.0f);
    const float sy = scaleY * (entityParent ? entityParent->GetScrScaleY() : 1.0f);
    const float a = angle;
    if (m_transformDirty || x != m_cachedX || y != m_cachedY || sx != m_cachedScaleX ||
        sy != m_cachedScaleY || a != m_cachedAngle)
    {
        m_cachedX = x;
        m_cachedY = y;
        m_cachedScaleX = sx;
        m_cachedScaleY = sy;
        m_cachedAngle = a;
        m_transformDirty = false;
        m_local = CMatrix2D();
        // Moving the hot spot to the origin first makes scaling and rotation act around it; the
        // screen position must be added after them.
        m_local.Translate(-m_hotX, -m_hotY);
        if (sx != 1.0f || sy != 1.0f)
            m_local.Scale(sx, sy);
        if (a != 0.0f)
            m_local.Rotate(a);
        m_local.Translate(x, y);
    }
    else
    {
        // Marks the element as unchanged for its followers. If the parent did change, the code
        // goes on and stamps the frame after all.
        m_stamp = frame - 1;
        if (!parentChanged)
            return;
    }
    m_world = m_local;
    if (m_parentElement)
        m_world.Multiply(m_parentElement->m_world);
    m_stamp = frame;
    if (m_animation)
    {
        m_quad = SpriteQuadOf(*m_animation);
        const float w = m_animation->GetWidth();
        const float h = m_animation->GetHeight();
        // The corners start as a plain rectangle from (0, 0), because the local matrix already
        // takes off the hot spot.
        m_quad.v[0].x = 0.0f;
        m_quad.v[0].y = 0.0f;
        m_quad.v[1].x = w;
        m_quad.v[1].y = 0.0f;
        m_quad.v[2].x = w;
        m_quad.v[2].y = h;
        m_quad.v[3].x = 0.0f;
        m_quad.v[3].y = h;
        m_world.TransformQuad(m_quad);
    }
}

void CCompositionElement::Render()
{
    if (CCompositionRenderScope::IsActive())
        DrawElement();
}

// The texture coordinates are taken from the animation at every draw, so a
// frame chosen by the frame synchronisation or a rewind shows at once.
void CCompositionElement::DrawElement()
{
    UpdateMatrices();
    if (!m_animation)
        return;
    const float alpha = std::min(1.0f, m_opacityFactor * opacity);
    if (!(alpha >= 0.01f))
        return;
    const DWORD base = m_blendColorSet ? m_blendColor : m_animation->GetColor(0);
    // Only the top byte is scaled: alpha 0.5 on 0xFF336699 gives 127, so the colour is 0x7F336699.
    const DWORD color = (DWORD(alpha * float(base >> 24)) << 24) | (base & 0xFFFFFFu);
    const hgeQuad& current = SpriteQuadOf(*m_animation);
    for (int i = 0; i < 4; ++i)
    {
        m_quad.v[i].tx = current.v[i].tx;
        m_quad.v[i].ty = current.v[i].ty;
        m_quad.v[i].col = color;
    }
    if (m_hge)
        m_hge->Gfx_RenderQuad(&m_quad);
}

CCompositionElement* CreateCompositionElement(const std::string& textureName)
{
    return new CCompositionElement(std::shared_ptr<CAnimation>(CreateAnimationByTextureName(textureName)));
}

namespace
{

void SetElementVisible(CCompositionElement& e, bool visible)
{
    e.SetVisible(visible);
}

} // namespace

bool CCompositionElement::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "CompositionElement is not registered: its base CEntity is not registered yet."))
        return false;
    using namespace luabind;
    // No constructor is bound, so scripts make elements through CreateCompositionElement.
    module(L)[class_<CCompositionElement, OrvexFramework::CEntity>("CompositionElement")
                  .def("GetTexture", &CCompositionElement::GetTexture)
                  .def("GetEffector", &CCompositionElement::GetEffector)
                  .def("GetParentElement", &CCompositionElement::GetParentElement)
                  .def("SetParentElement", &CCompositionElement::SetParentElement)
                  .def("SetHotSpot", &CCompositionElement::SetHotSpot)
                  .def("SetVisible", &SetElementVisible)
                  .def("SetBlendColor", &CCompositionElement::SetBlendColor)
                  .def("SetFrameSynchronizationActive", &CCompositionElement::SetFrameSynchronizationActive),
              def("CreateCompositionElement", &CreateCompositionElement)];
    return true;
}

} // namespace Corvane
