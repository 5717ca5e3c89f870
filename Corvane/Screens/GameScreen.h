// A screen that lists the game objects shown on it, makes them through the
// application's game-object factory and finds them by name. The list owns
// nothing: the objects are children of the screen in the entity tree.
#pragma once

#include "Corvane/Screens/ScreenEx.h"

#include <string>
#include <vector>

namespace Corvane
{

class CAnimation;
class CGameObjectBase;

class CGameScreen : public CScreenEx
{
public:
    explicit CGameScreen(const std::string& screenName);
    ~CGameScreen() override;

    // Lists the object (again, when it is listed already), makes this screen
    // its owner and attaches it here. An object listed by another game screen
    // leaves that list.
    void RegisterGameObject(CGameObjectBase* object);
    // Drops the object's first listing; it stays attached and alive. It keeps
    // this screen as its owner while it is still listed here.
    void UnregisterGameObject(CGameObjectBase* object);
    // The first listed object of that name; null when there is none.
    CGameObjectBase* GetObject(const std::string& objectName) const;
    bool HasObject(const std::string& objectName) const;
    // A new object from the application's factory (angle in degrees), listed
    // and attached here. Null, logged, when there is no factory; the animation
    // is freed then.
    CGameObjectBase* CreateObject(const std::string& objectName, CAnimation* animation, float x, float y,
                                  float z, float angleDegrees, float scaleX, float scaleY);
    // Unlists the named object; it stays in the scene.
    void RemoveObject(const std::string& objectName);
    // Unlists and destroys the named object.
    void DeleteObject(const std::string& objectName);
    const std::vector<CGameObjectBase*>& GetObjects() const { return gameObjects; }

private:
    std::vector<CGameObjectBase*> gameObjects; // in registration order; not owned
};

// Registers "CGameScreen"; needs "CScreenEx" registered first.
bool RegisterGameScreenScript();

} // namespace Corvane
