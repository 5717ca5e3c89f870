// The scripts' animation entity ("AnimEntity"). Every script form does
// nothing while the entity has no animation.
#pragma once

#include "Corvane/Graphics/AnimEntity.h"

#include <string>

namespace Corvane
{

class CAnimExEntity : public OrvexFramework::CAnimEntity
{
public:
    CAnimExEntity();
    ~CAnimExEntity() override;

    void SetHotSpot(float x, float y);
    void Play();
    void SetFrame(int frame);
    void SetFlip(bool x, bool y, bool hotSpot);
    void SetPosXY(float x, float y);     // local x and y, then OnMove
    void SetScaleXY(float sx, float sy); // each followed by OnScale
    void SetPosZ(float z);               // z, and the render list is sorted again
    // The animation's four vertex colours and the draw colour.
    void SetColorText(const std::string& color);
    void SetBlendMode(int blend);
    void SetMode(int mode);
};

// A new animation entity handed to the current entity manager.
CAnimExEntity* CreateAnimationEntity();

// Registers "AnimEntity" and CreateAnimationEntity; needs "CEntity" registered first.
bool RegisterAnimEntityScript();

} // namespace Corvane
