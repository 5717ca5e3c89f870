// Keeps the stack of screens that were made current, knows the current one,
// moves the entity manager's input focus from screen to screen, and is the
// delegate of its screens: it hands a screen's finish to the scripts and
// forgets a destroyed screen, falling back to the screen below it. The game
// manager derives from it, so there is one controller in the program.
#pragma once

#include "Corvane/Screens/ScreenExDelegate.h"

#include <vector>

namespace Corvane
{

class CScreenController : public CScreenExDelegate
{
public:
    CScreenController();
    ~CScreenController() override;
    CScreenController(const CScreenController&) = delete;
    CScreenController& operator=(const CScreenController&) = delete;

    // Calls the script function "ScreenDidFinish" with the screen when it is defined.
    void ScreenDidFinish(CScreenEx* screen) override;
    // Drops the screen from the stack; when it was current, the screen below
    // becomes current.
    void ScreenDidDestroy(CScreenEx* screen) override;
    // Screens destroyed from now on no longer call back (shut-down).
    virtual void ReleaseScreens();

    void SetCurrentScreen(CScreenEx* screen);
    CScreenEx* GetCurrentScreen() const { return currentScreen; }
    const std::vector<CScreenEx*>& GetScreenStack() const { return screenStack; }

private:
    std::vector<CScreenEx*> screenStack; // most recent last; not owned
    CScreenEx* currentScreen = nullptr;
    bool released = false;
};

// Registers "ScreentController"; needs "CScreenEx" registered first.
bool RegisterScreenControllerScript();

} // namespace Corvane
