// The one-line text input (a player's name, for example): while editable it
// takes the characters typed on the keyboard that its tables accept, keeps the
// text within a largest length, shows a blinking caret, and fires the control's
// action on Enter. Clicking it does nothing. Its font comes from the control
// attribute "Font name".
//
// The text is UTF-8 like every text of the program: typed characters come as
// their code points and are stored as themselves (a character the tables do
// not hold is dropped, never taken for another), lengths count characters,
// and Backspace takes away a whole character.
#pragma once

#include "Corvane/GUI/GUIControl.h"
#include "platform/hge/hge.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Corvane
{

class CTextField : public CGUIControl
{
public:
    CTextField();
    ~CTextField() override;
    CTextField(const CTextField&) = delete;
    CTextField& operator=(const CTextField&) = delete;

    void Update(float dt) override;
    void Render() override;
    void OnMouseButton(bool down) override;

    const std::string& GetText() const { return text; }
    void SetText(const std::string& value);
    bool IsEditable() const { return editable; }
    void SetEditable(bool v) { editable = v; }
    // Negative: no limit. Only typing is held to it.
    int32_t GetMaxLength() const { return maxLength; }
    void SetMaxLength(int32_t v) { maxLength = v; }
    void SetTracking(float v) { tracking = v; }
    // A colour text; one that reads as 0 selects the font's own colour.
    void SetColor(const std::string& colourText);
    DWORD GetColor() const { return colour; }
    void SetScale(float v) { textScale = v; }
    float GetScale() const { return textScale; }
    bool GetAcceptsSeparatorCharacters() const { return acceptsSeparators; }
    void SetAcceptsSeparatorCharacters(bool v) { acceptsSeparators = v; }
    bool GetAcceptsEuropeanCharacters() const { return acceptsEuropean; }
    void SetAcceptsEuropeanCharacters(bool v) { acceptsEuropean = v; }
    bool GetAcceptsCyrillicCharacters() const { return acceptsCyrillic; }
    void SetAcceptsCyrillicCharacters(bool v) { acceptsCyrillic = v; }
    bool IsCaretVisible() const { return caretVisible; }

    // The tables of accepted characters, by code point: A-Z a-z; 0-9; the six
    // European letters ä å ö Ä Å Ö; the Cyrillic letters А-Я а-я (without Ё ё);
    // the separators ( ) - [ ] _ space and full stop.
    static bool IsLatinLetter(int c);
    static bool IsDigit(int c);
    static bool IsEuropeanLetter(int c);
    static bool IsCyrillicLetter(int c);
    static bool IsSeparator(int c);

    // The UTF-8 text of a typed code this field accepts; empty when it drops it.
    std::string AcceptedCharacter(int c) const;
    // The number of characters (not bytes) of a UTF-8 text.
    static size_t CharacterCount(const std::string& utf8);

private:
    // The font name, read once the attribute is there (attributes keep their
    // first value, so it never changes after that).
    const std::string& FontName();

    bool editable = false;
    float caretPeriod = 1.2f;
    bool caretVisible = false;
    float caretTimer = 0.0f;
    bool acceptsSeparators = true;
    bool acceptsEuropean = false;
    bool acceptsCyrillic = false;
    std::string text;
    int32_t maxLength = -1;
    std::optional<float> tracking;
    DWORD colour = 0;
    float textScale = 1.0f;

    bool fontNameRead = false;
    std::string fontName;
    std::string shown; // the text and its caret, kept to draw without allocating
};

// A new text field, handed to the entity manager.
CTextField* CreateTextField();

// Registers "Text" and CreateTextField; needs "GUIControl" registered first.
bool RegisterTextFieldScript();

} // namespace Corvane
