// The push button of the screens: three pictures (up, mouse over, down), a
// hit area from the opaque pixels of its picture and/or its rectangle, an
// optional title text, a listener told of presses and hover changes by the
// button's name, and two hover handlers that scripts name as global functions.
// A click performs the control's action.
#pragma once

#include "Corvane/GUI/GUIControl.h"

#include <memory>
#include <string>

class hgeSprite;

namespace OrvexFramework
{
class CButtonListener;
}

namespace Corvane
{

class CTextEntity;

class CButtonEntity : public CGUIControl
{
public:
    // Pictures by their sprite names in the engine's resource script; empty
    // names are skipped. Either form hands the button to the entity manager.
    CButtonEntity(const std::string& upName, const std::string& overName, const std::string& downName,
                  const std::string& entityName, OrvexFramework::CButtonListener* listener);
    // Copies of the given sprites; a null one leaves its slot empty.
    CButtonEntity(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down,
                  const std::string& entityName, OrvexFramework::CButtonListener* listener);
    ~CButtonEntity() override;

    void Update(float dt) override;
    void Render() override;
    void Stop() override;
    void Go() override;
    void OnLostFocus() override;
    void OnMouseButton(bool down) override;
    void OnMouseOver(bool over) override;
    bool TestPoint(float x, float y) override;

    // A sprite name the resource script does not hold, or a null sprite,
    // leaves the slot as it was.
    void SetSpriteUp(const std::string& name);
    void SetSpriteOver(const std::string& name);
    void SetSpriteDown(const std::string& name);
    void SetSpriteUp(const hgeSprite* sprite);
    void SetSpriteOver(const hgeSprite* sprite);
    void SetSpriteDown(const hgeSprite* sprite);
    hgeSprite* GetSpriteUp() const { return spriteUp.get(); }
    hgeSprite* GetSpriteOver() const { return spriteOver.get(); }
    hgeSprite* GetSpriteDown() const { return spriteDown.get(); }
    hgeSprite* GetCurrentSprite() const { return currentSprite; }

    // Shows the down picture (or not) until the next press or release.
    void SetPressed(bool v) { showDown = v; }
    bool IsShownPressed() const { return showDown; }
    bool IsMouseOver() const { return mouseOver; }
    void SetMouseOverScale(float v) { overScale = v; }
    void UseRectAndTextureTestpoint(bool v) { rectAndTexture = v; }
    void UseRectTestpointOnly(bool v) { rectOnly = v; }
    void DisableIfHidden(bool v) { disableIfHidden = v; }
    void SetEventHandlerOnEnter(const std::string& name) { onEnter = name; }
    void SetEventHandlerOnLeave(const std::string& name) { onLeave = name; }

    // The title text, made on first use as a child of the button.
    void EnsureTitle();
    // Not localised; the title then shrinks its text to fit its box.
    void SetTitle(const std::string& value);
    std::string GetTitle();
    CTextEntity* GetCaption();

private:
    void Construct(const std::string& entityName);
    void SetSprite(std::shared_ptr<hgeSprite>& slot, const std::string& name);
    static void SetSprite(std::shared_ptr<hgeSprite>& slot, const hgeSprite* sprite);
    bool TextureHit(const hgeSprite& sprite, float x, float y) const;
    // The title while it is still a live child of the button, else null.
    CTextEntity* LiveTitle();

    OrvexFramework::CButtonListener* listener; // not owned
    CTextEntity* title = nullptr;              // a child, owned by the entity manager
    std::shared_ptr<hgeSprite> spriteUp;
    std::shared_ptr<hgeSprite> spriteOver;
    std::shared_ptr<hgeSprite> spriteDown;
    hgeSprite* currentSprite = nullptr;
    float overScale = 1.0f;
    bool mouseOver = false;
    bool showDown = false;
    bool disableIfHidden = false;
    bool rectAndTexture = false;
    bool rectOnly = false;
    std::string onEnter;
    std::string onLeave;
};

CButtonEntity* CreateButton(const std::string& upName, const std::string& overName,
                            const std::string& downName, const std::string& entityName,
                            OrvexFramework::CButtonListener* listener);
CButtonEntity* CreateButton(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down,
                            const std::string& entityName, OrvexFramework::CButtonListener* listener);

// Registers "CButtonEntity" and both CreateButton forms; needs "GUIControl"
// registered first.
bool RegisterButtonEntityScript();

} // namespace Corvane
