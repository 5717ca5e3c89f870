// The screen that scripts build and drive. It joins the entity manager when it
// is made, owns a timer for delayed work, makes animation children for itself,
// tells its delegate (the screen controller) once when it has finished and
// again when it is destroyed, and listens to its buttons and list boxes.
#pragma once

#include "Corvane/Core/Timer/Timer.h"
#include "Corvane/GUI/ButtonListener.h"
#include "Corvane/GUI/ListboxListener.h"
#include "Corvane/Screens/ScreenEntity.h"

#include <string>
#include <vector>

namespace Corvane
{

class CAnimation;
class CAnimExEntity;
class CScreenExDelegate;

class CScreenEx : public CScreenEntity,
                  public OrvexFramework::CButtonListener,
                  public OrvexFramework::CListboxListener
{
public:
    explicit CScreenEx(const std::string& screenName);
    ~CScreenEx() override;

    // The fades, then the timer unless it is paused.
    void Update(float dt) override;
    // OnShow, then ScreenShow.
    void Show() override;
    // Fade out and destroy; finishes the screen first when it has not finished.
    void ScreenDestroy() override;
    // For derived screens.
    virtual void OnShow() {}
    virtual void OnFinish() {}

    // The first call marks the screen finished, runs OnFinish and tells the
    // delegate; later calls do nothing.
    void Finish();
    bool IsFinished() const { return finished; }

    Timer& GetTimer() { return timer; }
    CScreenExDelegate* GetDelegate() const { return delegate; }
    void SetDelegate(CScreenExDelegate* d) { delegate = d; }

    // A child showing the whole picture of the named texture (0 x 0 when it
    // cannot be loaded), its hot spot at the centre.
    CAnimExEntity* CreateAnimation(const std::string& textureName);
    // A child showing its own copy of the resource script's animation.
    CAnimExEntity* CreateAnimationByRef(const std::string& resourceName);
    // Hands an entity made by a script constructor to the entity manager (when
    // the manager does not own it yet) and attaches it to this screen.
    void AttachElement(OrvexFramework::CEntity* entity);

    // Tell the scripts ("ScreenButtonMouseEnter", "ScreenButtonMouseLeave").
    void OnButtonMouseEnter(const std::string& buttonName) override;
    void OnButtonMouseLeave(const std::string& buttonName) override;

private:
    void FinishStep();
    void StopChildren();

    bool finished = false;
    Timer timer;
    std::vector<CAnimation*> createdAnimations; // shown (and owned) by the children made for them
    CScreenExDelegate* delegate = nullptr;
};

// A new screen with an empty name, already handed to the entity manager.
CScreenEx* CreateScreen();

// Registers "CreateScreen", "ButtonListener", "ListboxListener" and
// "CScreenEx"; needs "ScreenEntity" and "Timer" registered first.
bool RegisterScreenExScript();

} // namespace Corvane
