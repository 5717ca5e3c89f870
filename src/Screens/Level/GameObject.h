// The concrete scene object of the game: what the play field and the game
// screens make through the application's factory. It adds nothing to the
// framework's game-object base; scripts see it as "CGameObject".
#pragma once

#include "Corvane/Screens/GameObjectBase.h"

class CGameObject : public Corvane::CGameObjectBase
{
public:
    // Takes the animation over and joins the entity manager; angle in radians.
    CGameObject(const std::string& name, Corvane::CAnimation* animation, float x, float y, float z,
                float angle, float scaleX, float scaleY);
    ~CGameObject() override;

    void Update(float dt) override;
    void Render() override;
};

// Registers "CGameObject"; needs "CGameObjectBase" registered first.
bool RegisterGameObjectScript();
