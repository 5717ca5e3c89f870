// A hidden entity that stands for the mouse pointer in the scene graph. Each
// frame it takes the mouse position as its own; when a script or an effector
// moves it, it moves the system pointer and the engine's mouse position.
#pragma once

#include "Corvane/Core/Entity.h"

namespace Corvane
{

class CMouseHolder : public OrvexFramework::CEntity
{
public:
    // The one holder, made and handed to the entity manager on first use.
    static CMouseHolder* GetInstance();

    CMouseHolder();
    ~CMouseHolder() override;

    void Update(float dt) override;
    // Moves the pointer; unlike an entity's, does not tell the children.
    void OnMove() override;

private:
    bool followMoves = true; // false while the holder copies the mouse position
};

// Registers "CMouseHolder"; needs "CEntity" registered first.
bool RegisterMouseHolderScript();

} // namespace Corvane
