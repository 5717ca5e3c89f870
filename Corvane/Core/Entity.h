// The scene-graph node that nearly every visible or timed object derives from.
//
// An entity holds a local transform (position, depth, layer, angle, scale), an
// opacity, four state flags and a place in a parent/child tree. Screen values
// are derived by walking up the parent chain. Entities are owned by the entity
// manager: code hands them over with AddEntity and ends them with Destroy; the
// manager deletes them at the start of its next update.
//
// Script classes may derive from CEntity: every hook below is virtual so that a
// script override is reached from the manager's passes. Scripts hold entities
// through handles (CHandle), which find the entity gone once it is deleted.
#pragma once

#include "Corvane/Core/CountBase.h"
#include "Corvane/Core/HandleTarget.h"
#include "platform/helpers/hgeVector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexFramework
{

class CEngineContext;
class CEntityManager;

class CEntity : public CCountBase, public Corvane::CHandleTarget
{
public:
    CEntity();
    ~CEntity() override;

    // Registers the script classes "CEntity", "CAutoRegisterEntity" and the
    // function "CreateAutoRegisterEntity" (EntityScript.cpp).
    static bool RegisterScriptClass();

    // Hooks, in the order every entity class shares.
    virtual void Update(float dt);
    virtual void Render();
    virtual bool IsAlive();
    virtual void Hide();
    virtual void Show();
    virtual void Stop();
    virtual void Go();
    virtual void OnGainFocus();
    virtual void OnLostFocus();
    virtual void OnAdded();
    virtual void OnAttached();
    virtual void OnMove();
    virtual void OnScale();

    // Local transform. Position setters end with OnMove, scale setters with OnScale.
    void SetX(float v);
    void SetY(float v);
    void SetXY(float vx, float vy);
    float GetX() const { return x; }
    float GetY() const { return y; }
    hgeVector GetPosition() const { return hgeVector(x, y); } // the local position
    hgeVector GetPos() const { return GetPosition(); }
    void SetZ(float v);
    float GetZ() const { return z; }
    void SetLayer(float v);
    void SetAngle(float v) { angle = v; }
    float GetAngle() const { return angle; }
    void SetOpacity(float v);
    float GetOpacity() const { return opacity; }
    void SetScale(float v);
    void SetScaleX(float v);
    void SetScaleY(float v);
    float GetScaleX() const { return scaleX; }
    float GetScaleY() const { return scaleY; }
    float GetScale() const; // the larger of the two

    // Screen values, derived up the parent chain.
    float GetScrX() const;
    float GetScrY() const;
    float GetScrXNoRotation() const;
    float GetScrYNoRotation() const;
    float GetScrZ() const;
    float GetScrAngle() const;
    float GetScrOpacity() const;
    float GetScrScaleX() const;
    float GetScrScaleY() const;
    float GetScrScale() const; // the larger of the two
    float GetLayer() const;    // the nearest non-zero layer up the chain, else 0

    // Screen-value setters: the local value that gives the screen value asked for.
    // A parent with a zero scale or opacity gives non-finite values.
    void SetScrX(float v);
    void SetScrY(float v);
    void SetScrXY(float sx, float sy);
    void SetScrZ(float v);
    void SetScrScaleX(float v);
    void SetScrScaleY(float v);
    void SetScrScale(float v);
    void SetScrOpacity(float v);

    // Tree.
    void AttachTo(CEntity* newParent);
    void Detach();
    CEntity* GetParent() const { return parent; }
    bool HasChilds() const { return !children.empty(); }
    const std::vector<CEntity*>& GetChildren() const { return children; }
    void Destroy();
    void DestroyChildren();
    void DestroyEffectors();
    bool IsAncestorOf(const CEntity* other) const;

    // Names. The full name is the dotted chain of names from the root.
    void SetName(const std::string& v) { name = v; }
    const std::string& GetName() const { return name; }
    std::string GetFullName() const;
    bool HasFullName(const std::string& fullName) const; // compares without building the text

    // State.
    bool IsHidden() const; // this entity or an ancestor is hidden
    bool IsPaused() const; // this entity or an ancestor is paused
    void SetVisible(bool v);
    bool IsVisible() const; // visible, not destroyed, not hidden
    void SetActive(bool v) { active = v; }
    bool IsActive() const; // active, not destroyed, not paused
    bool IsDestroyed() const { return destroyed; }
    bool IsInRenderList() const { return inRenderList; }
    // The engine the entity was made under, as entities see it (null without one).
    CEngineContext* GetEngine() const { return engine; }

    // Puts this entity and its subtree into the manager's render list, or takes
    // them out, as their flags and their ancestors' flags say.
    void UpdateRenderMembership();

    // Local values, written directly by effectors (followed by OnMove/OnScale).
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float layer = 0.0f;
    float angle = 0.0f;
    std::string name;
    float opacity = 1.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

protected:
    bool destroyed = false;
    bool hidden = false;
    bool paused = false;
    bool visible = true;
    bool active = true;
    CEngineContext* engine;

private:
    friend class CEntityManager;

    void UpdateRenderMembership(CEntityManager& manager, bool ancestorsShown);
    bool ShownBy(bool ancestorsShown) const { return ancestorsShown && visible && !destroyed && !hidden; }
    bool AncestorsShown() const;
    void MarkDestroyed();

    bool inRenderList = false;
    bool depthMoved = false;  // waits in the manager's list of moved entities
    uint32_t sortStamp = 0;   // the render sort that last took it out to place it again
    uint32_t sortSlot = 0;    // its place among those
    float placedLayer = 0.0f; // the key it was placed by in the render list
    float placedZ = 0.0f;
    std::vector<CEntity*> children; // attach order; not owned
    CEntity* parent = nullptr;      // not owned
};

} // namespace OrvexFramework
