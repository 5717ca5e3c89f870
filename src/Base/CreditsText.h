// The scrolling credits roll: two small logos, then each section's title
// (from the text table) and its people, then the closing notice, moving up at
// a constant speed inside a clipping rectangle and starting again from the
// bottom once the roll has passed.
//
// The people's names and the owner's notice are content of the text table:
// the n-th name of a section is the text of its title key followed by "_" and
// n (from 1), the notice is "CREDITS_NOTICE". A line whose key is missing
// stays empty, so the layout never moves.
#pragma once

#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Graphics/RenderClipper.h"

class CCreditsText : public Corvane::CAutoRegisterEntity, public Corvane::CRenderClipper
{
public:
    CCreditsText();
    ~CCreditsText() override;

    void Update(float dt) override;
    void Render() override;

    // Stores the area, clips to it and starts the roll just below it.
    void SetRect(float x, float y, float w, float h);
    // scroll position := bottom edge of the area.
    void ResetPosition();

    float GetScrollPosition() const { return scrollPosition; }
    float GetRollHeight() const { return rollHeight; }

    static constexpr float ROLL_HEIGHT = 2029.0f;

    float speed = 30.0f;
    bool loop = true;

private:
    float scrollPosition = 0.0f;
    float rollHeight = 0.0f;
    float rectX = 0.0f, rectY = 0.0f, rectW = 0.0f, rectH = 0.0f;
};

// Script class "CreditsText" (an entity: scripts attach and destroy it) and
// the free function "CreateCreditsText"; needs "CAutoRegisterEntity" first.
bool RegisterCreditsTextScript();
