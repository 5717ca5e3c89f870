// An entity that shows a text with a font: on one line (or several separated
// by line feeds) anchored at its screen position, or word-wrapped inside a
// box. It follows its screen position, rotation, scale and opacity, may clip
// to a rectangle, may change colour while hovered, may shrink its text to fit
// its box, and can cut a long text into pages that each fit a box.
//
// The font is shared through the cache: every setting changed on it for a
// draw or a measurement is put back before the call returns.
#pragma once

#include "Corvane/GUI/GUIControl.h"
#include "Corvane/Graphics/RenderClipper.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/hgeFont.h"
#include "platform/hge/hge.h"

#include <string>
#include <vector>

namespace Corvane
{

class CTextEntity : public CGUIControl, public CRenderClipper
{
public:
    // Flag of the alignment: justify the lines of a box to its width.
    static constexpr int ALIGN_JUSTIFY = 128;

    explicit CTextEntity(const std::string& name = std::string());
    ~CTextEntity() override;
    CTextEntity(const CTextEntity&) = delete;
    CTextEntity& operator=(const CTextEntity&) = delete;

    void Update(float dt) override;
    void Render() override;
    void OnMouseOver(bool over) override;

    // The colour drawn becomes the font's colour.
    void SetFont(const CFontHandle& handle);
    // From the cache, kept there; `formatted` gives the colour-tag font (scripts
    // ask for it with a second argument: SetFont(name, true)). The cache keeps
    // one font per file name, made the way it was first asked for. The colour
    // drawn is not changed.
    void SetFont(const std::string& name, bool formatted);
    hgeFont* GetFont() const { return font.GetValue(); }

    void SetText(const std::string& value);
    const std::string& GetText() const { return text; }
    void SetTextAlignment(int32_t value) { alignment = value; }
    int32_t GetTextAlignment() const { return alignment; }
    // -1 for either means no box.
    void SetBorderSize(float w, float h);
    bool HasBox() const { return boxWidth != -1 && boxHeight != -1; }
    // Relative to the parent's screen position at the time of the call.
    void EnableClipping(float x, float y, float w, float h);
    void SetColor(DWORD value);
    DWORD GetColor() const { return normalColour; }
    DWORD GetCurrentColor() const { return currentColour; }
    void SetHighlightColor(DWORD value);
    void SetTracking(float value);
    void SetSpacing(float value);
    float GetSpacing() const;
    void SetScale(float value) { textScale = value; }
    float GetScale() const { return textScale; }
    void SetAutoScale(bool value);

    // Without a font every measurement is 0 (ExplodeText gives the text as one page).
    float GetWidth();
    float GetWidth(const std::string& t);
    float GetHeight();
    float GetTextHeight();
    // Pages for a box of w x h, keeping sentences together where it can.
    std::vector<std::string> ExplodeText(const std::string& t, float w, float h);
    // Shrinks textScale in steps of 0.02 (at most 31) until the text fits the box.
    void AutoScaleText();

    // Script forms: colours as hexadecimal text.
    void SetColorText(const std::string& value);
    void SetHighlightColorText(const std::string& value);
    void SetFontByName(const std::string& name);

private:
    // The word-wrapping step of ExplodeText.
    std::vector<std::string> SplitPages(const std::string& t, float w, float h);

    HGE* hge = nullptr;
    CFontHandle font;
    std::string text;
    int32_t alignment = HGETEXT_CENTER;
    float boxWidth = -1;
    float boxHeight = -1;
    DWORD normalColour = 0xFFFFFFFF;
    bool highlightOn = false;
    DWORD highlightColour = 0xFFFFFFFF;
    DWORD currentColour = 0xFFFFFFFF;
    float tracking = 0;
    float spacing = 1.0f;
    bool trackingSet = false;
    bool spacingSet = false;
    float textScale = 1.0f;
    int32_t blendMode = BLEND_DEFAULT;
    bool autoScale = false;
};

// A new text entity with the localised text of `textKey`, owned by the entity manager.
CTextEntity* CreateTextEntity(const std::string& fontName, const std::string& textKey);
// The same with the text as given.
CTextEntity* CreateTextEntityWOLocalization(const std::string& fontName, const std::string& text);

// Registers "CTextEntity" and the two factories; needs "GUIControl" and
// "CRenderClipper" registered first.
bool RegisterTextEntityScript();

} // namespace Corvane
