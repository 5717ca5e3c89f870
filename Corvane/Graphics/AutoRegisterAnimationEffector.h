// The scripts' animation effector that hands itself to the entity manager
// when it is made: the manager owns and updates it; a script reference to it
// does not own it.
#pragma once

#include "Corvane/Graphics/AnimationEffectorEx.h"

#include <string>

namespace Corvane
{

class CAutoRegisterAnimationEffector : public CAnimationEffectorEx
{
public:
    CAutoRegisterAnimationEffector();
    ~CAutoRegisterAnimationEffector() override;

    using CEntity::AttachTo;
    // Attaches to the entity of that full name in the entity manager; an
    // unknown name is logged and the effector stays where it is.
    void AttachTo(const std::string& entityName);

    // Registers "AutoRegAnimationEffector" and CreateAnimationEffector; needs
    // "AnimationEffector" registered first.
    static bool RegisterScriptClass();
};

// A new effector, already handed to the entity manager.
CAutoRegisterAnimationEffector* CreateAnimationEffector();

} // namespace Corvane
