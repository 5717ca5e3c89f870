// A game screen whose behaviour is written in Lua: it runs its script file,
// asks the global function named like its class for a script object, and
// hands that object every event (updates, mouse over its game objects,
// buttons, list boxes, focus, destruction). The level's inventory is one.
#pragma once

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Screens/GameScreen.h"

#include <set>
#include <string>

class CScriptedGameScreen : public Corvane::CGameScreen
{
public:
    CScriptedGameScreen(const std::string& scriptFile, const std::string& className);
    // Tells the object, lets it go and collects the garbage twice.
    ~CScriptedGameScreen() override;

    void Update(float dt) override;
    void Render() override {}
    void OnGainFocus() override;
    void OnLostFocus() override;
    void ButtonPress(const std::string& buttonName) override;
    void OnButtonPress(const std::string& buttonName) override;
    void OnButtonDepress(const std::string& buttonName) override;
    void OnButtonMouseEnter(const std::string& buttonName) override;
    void OnButtonMouseLeave(const std::string& buttonName) override;
    void OnListboxClicked(const std::string& first, const std::string& second) override;

    Corvane::CGameObjectBase* GetObjectUnderMouse() const { return objectUnderMouse; }
    void IgnoreOnTestPoint(const std::string& name) { ignoredNames.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { ignoredNames.erase(name); }
    const std::string& GetScriptFileName() const { return scriptFile; }
    const std::string& GetScreenClassName() const { return className; }
    luabind::object GetAssociatedLuaObject() const { return screenObject; }

private:
    template <class... A>
    void Call(const char* method, A&&... args);

    std::string scriptFile;
    std::string className;
    luabind::object screenObject;
    Corvane::CGameObjectBase* objectUnderMouse = nullptr;
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    std::set<std::string> ignoredNames;
};

CScriptedGameScreen* CreateScriptedScreen(const std::string& scriptFile, const std::string& className);

// Registers "CScriptedGameScreen" and "CreateScriptedScreen"; needs
// "CGameScreen" registered first.
bool RegisterScriptedGameScreenScript();
