/*
 * Draws a screen object's animation, keeps an attached particle effect in place beside it and
 * tests two objects for overlap. The object owns its animation but only tracks the effect, whose
 * delete listener clears the pointer when the effect goes first. Update advances the animation and
 * moves the effect; Render draws inside the clip with a temporary alpha. IsIntersect goes from
 * cheap to costly: it first rejects frames that lie apart, then locks both textures and scans
 * texels, using FrameToFrame for the mapping in both stages. The destructor lets go of the effect,
 * the screen's listings and the animation, in that order.
 */
#include "Corvane/Screens/GameObjectBase.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/Matrix2D.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/ParticleSystemEntity.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Graphics/ScopedHge.h"
#include "Corvane/Screens/GameScreen.h"
#include "platform/helpers/hgeParticleSystem.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{

// Size and hot spot of an animation's current frame, gathered once so that the separation test and
// the mapping work from the same figures.
struct SFrame
{
    float width = 0.0f;
    float height = 0.0f;
    float hotX = 0.0f;
    float hotY = 0.0f;
};

SFrame FrameOf(const CAnimation& a)
{
    SFrame f;
    f.width = a.GetWidth();
    f.height = a.GetHeight();
    a.GetHotSpot(&f.hotX, &f.hotY);
    return f;
}

// From the frame pixels of `from` (origin at the frame's top-left) to those of `to`.
CMatrix2D FrameToFrame(const CGameObjectBase& from, const SFrame& ff, const CGameObjectBase& to,
                       const SFrame& tf)
{
    // The first four steps place `from` on the screen: hot spot to the origin, scale, rotate,
    // move. The last four undo the same placement for `to` in reverse order. Example: unscaled,
    // unrotated, with zero hot spots, `from` at (110, 50) and `to` at (100, 40) map pixel (0, 0)
    // to (10, 10).
    CMatrix2D m;
    m.Translate(-ff.hotX, -ff.hotY);
    m.Scale(from.GetScrScaleX(), from.GetScrScaleY());
    m.Rotate(from.GetScrAngle());
    m.Translate(from.GetScrX(), from.GetScrY());
    m.Translate(-to.GetScrX(), -to.GetScrY());
    m.Rotate(-to.GetScrAngle());
    // The scales of `to` are divisors, so the mapping has a meaning only when neither is zero.
    m.Scale(1.0f / to.GetScrScaleX(), 1.0f / to.GetScrScaleY());
    m.Translate(tf.hotX, tf.hotY);
    return m;
}

// Whether the frame of `from`, mapped into the frame of `to`, lies wholly to
// one side of it.
bool Separated(const CGameObjectBase& from, const SFrame& ff, const CGameObjectBase& to, const SFrame& tf)
{
    const CMatrix2D m = FrameToFrame(from, ff, to, tf);
    const float cx[4] = {0.0f, ff.width, ff.width, 0.0f};
    const float cy[4] = {0.0f, 0.0f, ff.height, ff.height};
    // Each comparison adds 0 or 1, so a count of 4 means that all corners lie beyond the same
    // edge. With tf.width 32, corners at x from 40 to 60 give right == 4. Corners spread over
    // different sides prove nothing, and the result is then false.
    int left = 0, right = 0, above = 0, below = 0;
    for (int i = 0; i < 4; ++i)
    {
        float px = cx[i];
        float py = cy[i];
        m.TransformPoint(px, py);
        left += px < 0.0f;
        right += px >= tf.width;
        above += py < 0.0f;
        below += py >= tf.height;
    }
    return left == 4 || right == 4 || above == 4 || below == 4;
}

// A read-only lock of an animation's current frame; rows at the created width.
// Only texels inside the texture as created are ever read.
class CFrameLock
{
public:
    CFrameLock(HGE* hge, const CAnimation& a) : m_hge(hge), m_texture(a.GetTexture())
    {
        // Each early return below leaves m_texels null, which IsLocked reports and which keeps the
        // destructor from unlocking.
        float tx, ty, w, h;
        a.GetTextureRect(&tx, &ty, &w, &h);
        int x0 = 0, y0 = 0;
        if (!m_texture || !CRenderClipper::ToClipInt(tx, x0) || !CRenderClipper::ToClipInt(ty, y0) ||
            !CRenderClipper::ToClipInt(w, m_columns) || !CRenderClipper::ToClipInt(h, m_rows) || x0 < 0 ||
            y0 < 0)
            return;
        m_pitch = hge->Texture_GetWidth(m_texture, false);
        const int createdHeight = hge->Texture_GetHeight(m_texture, false);
        // The rectangle is cut to the texture. One starting at column 100 and 40 wide in a texture
        // 128 wide keeps 28 columns; Alpha answers 0 for the rest.
        m_columns = std::min(m_columns, m_pitch - x0);
        m_rows = std::min(m_rows, createdHeight - y0);
        if (m_columns <= 0 || m_rows <= 0)
            return;
        // The lock starts at (x0, y0), so (0, 0) in Alpha is the frame's own first texel, while
        // consecutive rows remain m_pitch texels apart.
        m_texels = hge->Texture_Lock(m_texture, true, x0, y0, m_columns, m_rows);
    }
    ~CFrameLock()
    {
        if (m_texels)
            m_hge->Texture_Unlock(m_texture);
    }
    // A copy would unlock the same texture a second time.
    CFrameLock(const CFrameLock&) = delete;
    CFrameLock& operator=(const CFrameLock&) = delete;

    bool IsLocked() const { return m_texels != nullptr; }
    // Alpha of the texel at (c, r) of the frame; 0 outside the readable part.
    uint32_t Alpha(int c, int r) const
    {
        if (c < 0 || r < 0 || c >= m_columns || r >= m_rows)
            return 0;
        // Alpha is the top byte: 0x80FFFFFF gives 128.
        return m_texels[size_t(r) * size_t(m_pitch) + size_t(c)] >> 24;
    }

private:
    HGE* m_hge;
    HTEXTURE m_texture;
    const DWORD* m_texels = nullptr;
    int m_pitch = 0;
    int m_columns = 0;
    int m_rows = 0;
};

} // namespace

CGameObjectBase::CGameObjectBase(const std::string& objectName, CAnimation* anim, float px, float py,
                                 float pz, float pangle, float sx, float sy)
{
    SetName(objectName);
    animation = anim;
    if (animation)
    {
        // Opacity becomes only 0 or 1. An alpha in between stays in the animation's colour, where
        // Render multiplies it by the opacity; taking it over here as well would apply it twice.
        SetOpacity((animation->GetColor(0) >> 24) != 0 ? 1.0f : 0.0f);
        if (animation->GetSpeed() > 0.0f)
            animation->Play();
    }
    x = px;
    y = py;
    OnMove();
    SetZ(pz);
    angle = pangle;
    scaleX = sx;
    OnScale();
    scaleY = sy;
    OnScale();
}

CGameObjectBase::~CGameObjectBase()
{
    // The effect's listener captures this object, so it has to be removed while the object still
    // exists.
    ResetParticleSystem();
    // Every listing of this object goes, so the screen keeps no stale pointer.
    while (auto* screen = dynamic_cast<CGameScreen*>(attachTarget))
    {
        // Each pass drops one listing. UnregisterGameObject clears attachTarget with the last one,
        // which ends the loop; an unchanged size means that nothing was removed and the loop would
        // otherwise never end.
        const size_t before = screen->GetObjects().size();
        screen->UnregisterGameObject(this);
        if (screen->GetObjects().size() == before)
            break; // not listed there after all
    }
    attachTarget = nullptr;
    delete animation;
}

void CGameObjectBase::Update(float dt)
{
    // A hidden object's animation stands still, but its effect is still moved below.
    if (animation && IsVisible())
        animation->Update(dt);
    if (!particleSystem || !followParticles)
        return;
    particleSystem->SetZ(GetScrZ() + 0.1f);
    const float sx = GetScrX();
    const float sy = GetScrY();
    // The object's own place is set first, so it is what remains if one of the returns below skips
    // the scatter.
    particleSystem->x = sx;
    particleSystem->y = sy;
    particleSystem->OnMove();
    if (!animation)
        return;
    const SFrame f = FrameOf(*animation);
    int loX, hiX, loY, hiY;
    // The range is taken relative to the hot spot: a frame 64 wide with hotX 32 gives offsets from
    // -32 to 32.
    if (!CRenderClipper::ToClipInt(0.0f - f.hotX, loX) || !CRenderClipper::ToClipInt(f.width - f.hotX, hiX) ||
        !CRenderClipper::ToClipInt(0.0f - f.hotY, loY) || !CRenderClipper::ToClipInt(f.height - f.hotY, hiY))
        return; // a frame beyond the integer range: no scatter this frame
    CScopedHge hge;
    if (!hge)
        return;
    const int ox = hge->Random_Int(loX, hiX);
    const int oy = hge->Random_Int(loY, hiY);
    // Offsets are in frame pixels, so they are scaled to the screen: an offset of 10 at scale 2
    // lies 20 away.
    particleSystem->x = sx + float(ox) * GetScrScaleX();
    particleSystem->y = sy + float(oy) * GetScrScaleY();
    particleSystem->OnMove();
}

void CGameObjectBase::Render()
{
    BeginClip();
    const float s = GetScrOpacity();
    if (animation && s > 0.0f)
    {
        // The colour is put back after drawing, or the opacity would be applied again each frame:
        // alpha 200 at opacity 0.5 draws with 100, and the next frame would start from 100 and
        // draw with 50.
        const DWORD c = animation->GetColor(0);
        const DWORD alpha = DWORD(s * float(c >> 24));
        animation->SetColor((c & 0x00FFFFFF) | (alpha << 24));
        animation->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
        animation->SetColor(c);
    }
    EndClip();
}

void CGameObjectBase::SetAnimation(CAnimation* source)
{
    if (!source)
        return;
    // Copied before the old animation is deleted, because `source` may be that very animation.
    CAnimation* copy = new CAnimation(*source);
    delete animation;
    animation = copy;
}

void CGameObjectBase::AddParticleSystem(const std::string& particleResource,
                                        const std::string& spriteResource, bool follow)
{
    auto* effect = new CParticleSystemEntity;
    hgeSprite* sprite = GetResourceScriptSprite(spriteResource, "Particle system " + particleResource);
    // A failed load is only logged: the entity is still attached and tracked, hence the test for a
    // particle system before generation is switched on.
    if (!effect->Load(particleResource, sprite))
        CHtmlLog::GetInstance().Error("Game object " + GetName() + ": particle system " + particleResource +
                                      " could not be loaded.");
    if (effect->GetParticleSystem())
        effect->SetGeneration(true);
    effect->SetZ(0.001f);
    effect->AttachTo(GetParent());
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(effect);
    // The effect before this one keeps running, but this object no longer tracks it.
    if (particleSystem)
        particleSystem->RemoveDeleteListener(this);
    particleSystem = effect;
    followParticles = follow;
    // The listener is registered under `this` and stays until the effect is replaced or reset,
    // both of which remove it.
    effect->SetDeleteListener(this, [this](CParticleSystemEntity* gone) { ForgetParticleSystem(gone); });
}

void CGameObjectBase::ForgetParticleSystem(CParticleSystemEntity* gone)
{
    // A notice from an effect that is no longer tracked must not drop the current one.
    if (particleSystem != gone)
        return;
    particleSystem = nullptr;
    followParticles = false;
}

void CGameObjectBase::ResetParticleSystem()
{
    if (!particleSystem)
        return;
    // Removed before Destroy, so that the effect's deletion does not call back into an object that
    // may itself be going away.
    particleSystem->RemoveDeleteListener(this);
    if (hgeParticleSystem* ps = particleSystem->GetParticleSystem())
        ps->Stop(true);
    particleSystem->Destroy();
    particleSystem = nullptr;
    followParticles = false;
}

bool IsIntersect(CGameObjectBase* a, CGameObjectBase* b, uint32_t alphaThreshold)
{
    if (!a || !b || !a->GetAnimation() || !b->GetAnimation())
        return false;
    const SFrame fa = FrameOf(*a->GetAnimation());
    const SFrame fb = FrameOf(*b->GetAnimation());
    // Both directions are needed: a rotated frame can straddle the other's edges although a gap
    // shows along its own axes.
    if (Separated(*b, fb, *a, fa) || Separated(*a, fa, *b, fb))
        return false;

    // The frame with fewer texels is scanned: 16x16 against 256x256 takes at most 256 steps
    // instead of 65536. The areas are those of the unscaled frames.
    const bool aIsSmaller = fa.width * fa.height <= fb.width * fb.height;
    CGameObjectBase& small = aIsSmaller ? *a : *b;
    CGameObjectBase& other = aIsSmaller ? *b : *a;
    const SFrame& fs = aIsSmaller ? fa : fb;
    const SFrame& fo = aIsSmaller ? fb : fa;
    const CMatrix2D m = FrameToFrame(small, fs, other, fo);

    CScopedHge hge;
    if (!hge)
        return false;
    CFrameLock smallLock(hge.get(), *small.GetAnimation());
    CFrameLock otherLock(hge.get(), *other.GetAnimation());
    // Without both locks the answer is no overlap; a lock that did succeed is released by its
    // destructor, as on each return below.
    if (!smallLock.IsLocked() || !otherLock.IsLocked())
        return false;
    int rows = 0, columns = 0;
    if (!CRenderClipper::ToClipInt(fs.height, rows) || !CRenderClipper::ToClipInt(fs.width, columns))
        return false;
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            // The comparison is strict, so threshold 0 accepts alpha 1 and threshold 255 can never
            // match. Testing here also spares transparent texels the transform.
            if (smallLock.Alpha(c, r) <= alphaThreshold)
                continue;
            float u = float(c);
            float v = float(r);
            m.TransformPoint(u, v);
            // The range is checked before the conversion, since int() truncates towards zero and
            // would turn -0.5 into column 0.
            if (u >= 0.0f && u < fo.width && v >= 0.0f && v < fo.height &&
                otherLock.Alpha(int(u), int(v)) > alphaThreshold)
                return true;
        }
    }
    return false;
}

bool RegisterGameObjectBaseScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // Checked before module() runs, so a wrong registration order gives false and leaves the class
    // undefined.
    if (!Corvane::ScriptBasesRegistered<CAutoRegisterEntity, CRenderClipper>(
            L, "CGameObjectBase is not registered: CAutoRegisterEntity or CRenderClipper is not registered "
               "yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CGameObjectBase, bases<CAutoRegisterEntity, CRenderClipper>>("CGameObjectBase")
                  .def("GetName", &OrvexFramework::CEntity::GetName)
                  .def("GetAnimation", &CGameObjectBase::GetAnimation)
                  .def("SetAnimation", &CGameObjectBase::SetAnimation)
                  .def("AddParticleSystem", &CGameObjectBase::AddParticleSystem)
                  .def("HasParticleSystem", &CGameObjectBase::HasParticleSystem)
                  .def("GetParticleSystem", &CGameObjectBase::GetParticleSystem)
                  .def("ResetParticleSystem", &CGameObjectBase::ResetParticleSystem)
                  .def("Update", &CGameObjectBase::Update),
              def("IsIntersect", &IsIntersect)];
    return true;
}

} // namespace Corvane
