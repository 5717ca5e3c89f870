// One picture of a composition: an animation with its own animation effector
// that moves, turns, scales and fades it, optionally following the world
// transform of a parent element. It is drawn as a transformed quad whose
// matrices are recomputed at most once per frame, and its effector's time
// can select the animation's frame. Elements are not entities of the entity
// manager: the sequence that holds them updates and draws them.
#pragma once

#include "Corvane/Core/Entity.h"
#include "Corvane/Core/Matrix2D.h"
#include "platform/hge/hge.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class CAnimation;
class CAnimationEffectorEx;
class CCompositionSequence;

class CCompositionElement : public OrvexFramework::CEntity,
                            public std::enable_shared_from_this<CCompositionElement>
{
public:
    // `animation` may be none (a sequence has none).
    explicit CCompositionElement(std::shared_ptr<CAnimation> animation);
    ~CCompositionElement() override;
    CCompositionElement(const CCompositionElement&) = delete;
    CCompositionElement& operator=(const CCompositionElement&) = delete;

    void Update(float dt) override;
    // Draws only while a sequence draws its elements (CCompositionRenderScope).
    void Render() override;

    virtual void SetTransformDirty(bool dirty);
    // The element's own visibility: hidden elements are neither drawn nor
    // advanced as pictures. (Not the entity's visible flag.)
    virtual void SetVisible(bool visible);
    // The effector's clock := t, applied at once; the effector runs.
    virtual void SetCurrentTime(float t);
    // The effector and the animation at their first (or last) key and frame.
    virtual void RewindToEdge(bool toEnd);
    // Replaces the animation's colour when drawn.
    virtual void SetBlendColor(DWORD color);

    // The pivot in the picture, pixels; also the animation's hot spot.
    void SetHotSpot(float x, float y);

    CAnimation* GetTexture() const { return m_animation.get(); }
    const std::shared_ptr<CAnimation>& GetAnimation() const { return m_animation; }
    CAnimationEffectorEx* GetEffector() const { return m_effector.get(); }
    CCompositionElement* GetParentElement() const { return m_parentElement; }
    // Follows `parent`'s world transform from now on (none: its own). The
    // element itself, or one that already follows this one, is refused and
    // logged. The link is cleared when the parent element goes away.
    void SetParentElement(CCompositionElement* parent);
    void SetFrameSynchronizationActive(bool on) { m_frameSync = on; }
    bool IsFrameSynchronizationActive() const { return m_frameSync; }

    bool IsElementVisible() const { return m_visible; }
    bool IsBlendColorSet() const { return m_blendColorSet; }
    DWORD GetBlendColor() const { return m_blendColor; }
    float GetOpacityFactor() const { return m_opacityFactor; }
    void SetOpacityFactor(float factor) { m_opacityFactor = factor; }
    const CMatrix2D& GetWorldMatrix() const { return m_world; }
    const hgeQuad& GetQuad() const { return m_quad; }
    // The render frame in which the matrices were last recomputed; one less
    // when they were last found unchanged.
    int GetStamp() const { return m_stamp; }
    // How many sequences hold this element.
    int GetSequenceCount() const { return m_sequenceCount; }

    // Recomputes the matrices and the quad when something changed, at most
    // once per render frame.
    void UpdateMatrices();

    // Registers "CompositionElement" and CreateCompositionElement; needs
    // "CEntity" registered first.
    static bool RegisterScriptClass();

protected:
    friend class CCompositionSequence;

    void DrawElement();
    void SyncFrameToEffector();

    bool m_blendColorSet = false;
    bool m_transformDirty = true;
    std::shared_ptr<CAnimation> m_animation;
    std::shared_ptr<CAnimationEffectorEx> m_effector;
    CCompositionElement* m_parentElement = nullptr; // not owned
    float m_cachedX = 0.0f, m_cachedY = 0.0f;
    float m_cachedScaleX = 0.0f, m_cachedScaleY = 0.0f;
    float m_cachedAngle = 0.0f;
    float m_hotX = 0.0f, m_hotY = 0.0f;
    int m_stamp = -1;
    CMatrix2D m_world;
    CMatrix2D m_local;
    float m_opacityFactor = 1.0f;
    hgeQuad m_quad{};
    bool m_visible = true;
    DWORD m_blendColor = 0;
    bool m_frameSync = false;

    int m_sequenceCount = 0;
    std::vector<CCompositionElement*> m_followers; // elements whose parent element this is
    HGE* m_hge;
};

// While one exists, composition elements draw: a sequence makes one around
// drawing its elements, so that the entity manager, which may reach an
// element attached to a drawn entity, does not draw it a second time.
class CCompositionRenderScope
{
public:
    CCompositionRenderScope();
    ~CCompositionRenderScope();
    CCompositionRenderScope(const CCompositionRenderScope&) = delete;
    CCompositionRenderScope& operator=(const CCompositionRenderScope&) = delete;

    static bool IsActive();
};

// A new element over the whole named texture (hot spot of the animation at
// its centre). Nobody owns it until a sequence's AddElement.
CCompositionElement* CreateCompositionElement(const std::string& textureName);

} // namespace Corvane
