// The concrete scene object of the game: what the play field and the game
// screens make through the application's factory. It adds nothing to the
// framework's game-object base; scripts see it as "CGameObject".
#pragma once

#include "Corvane/Screens/GameObjectBase.h"

#include <functional>
#include <utility>
#include <vector>

class CGameObject : public Corvane::CGameObjectBase
{
public:
    // Takes the animation over and joins the entity manager; angle in radians.
    CGameObject(const std::string& name, Corvane::CAnimation* animation, float x, float y, float z,
                float angle, float scaleX, float scaleY);
    ~CGameObject() override;

    void Update(float dt) override;
    void Render() override;

    // Owners that keep a pointer to the object (the play field, the level
    // screen during a flight) hear when it is deleted, so that an object a
    // script destroys on its own leaves their lists. One listener per owner.
    using DestroyListener = std::function<void(CGameObject*)>;
    void SetDestroyListener(const void* owner, DestroyListener listener);
    void RemoveDestroyListener(const void* owner);

private:
    std::vector<std::pair<const void*, DestroyListener>> destroyListeners;
};

// Registers "CGameObject"; needs "CGameObjectBase" registered first.
bool RegisterGameObjectScript();
