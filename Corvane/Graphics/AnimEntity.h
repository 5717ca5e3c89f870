// An entity that draws one animation and advances it every frame.
#pragma once

#include "Corvane/Core/Entity.h"
#include "platform/hge/hge.h"

#include <string>

class hgeAnimation;

namespace OrvexFramework
{

class CAnimEntity : public CEntity
{
public:
    CAnimEntity();
    ~CAnimEntity() override;
    CAnimEntity(const CAnimEntity&) = delete;
    CAnimEntity& operator=(const CAnimEntity&) = delete;

    void Update(float dt) override;
    void Render() override;

    // Each form first deletes the animation the entity owns, if any.
    // An owned animation over a texture of the resource script (or that file).
    void SetAnimation(const std::string& textureName, int frames, float fps, float x, float y, float w,
                      float h);
    void SetAnimation(hgeAnimation* shared);     // not owned
    void SetAnimation(const hgeAnimation& copy); // an owned copy
    // The resource script's animation of that name, shared. An unknown name
    // leaves the entity as it is.
    void SetAnimRef(const std::string& resourceName);

    hgeAnimation* GetAnimation() const { return animation; }
    bool OwnsAnimation() const { return ownsAnimation; }
    void SetDrawColor(DWORD color) { drawColor = color; }
    DWORD GetDrawColor() const { return drawColor; }
    void SetRestColor(DWORD color) { restColor = color; }
    DWORD GetRestColor() const { return restColor; }

protected:
    void TakeAnimation(hgeAnimation* a, bool owned, DWORD color);

    hgeAnimation* animation = nullptr;
    bool ownsAnimation = false;
    DWORD drawColor = 0xFFFFFFFF;
    DWORD restColor = 0xFFFFFFFF;
};

} // namespace OrvexFramework
