/*
 * Each Update takes at most one typed code from HGE, edits the UTF-8 string or fires the action
 * with it, and then advances the caret's blink. Render draws the string and caret that Update left
 * behind, using a font borrowed from the resource cache. Typed text passes AcceptedCharacter and
 * the length limit, while SetText stores its value unchecked. RegisterTextFieldScript offers the
 * control to Lua once its base class is known there.
 */
#include "Corvane/GUI/TextField.h"

#include "Corvane/Core/EngineContext.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/GUI/ControlDrawing.h"
#include "Corvane/Graphics/ColorText.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/hgeFont.h"

#include <any>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

namespace Corvane
{

namespace
{

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;

void AppendUtf8(std::string& out, unsigned c)
{
    // Codes must lie below 0x10000, because three bytes is the longest form written;
    // AcceptedCharacter passes at most 0x044F. For example, 0xE4 gives C3 A4 and 0x0410 gives D0
    // 90.
    if (c < 0x80)
    {
        out += char(c);
    }
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsContinuationByte(char c)
{
    // In UTF-8 each byte after the first of a character has the top bits 10, so masking with 0xC0
    // leaves 0x80 for those bytes alone.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

CTextField::CTextField() = default;
CTextField::~CTextField() = default;

bool CTextField::IsLatinLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool CTextField::IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool CTextField::IsEuropeanLetter(int c)
{
    return c == 0xE4 || c == 0xE5 || c == 0xF6 || c == 0xC4 || c == 0xC5 || c == 0xD6;
}

bool CTextField::IsCyrillicLetter(int c)
{
    return c >= 0x0410 && c <= 0x044F;
}

bool CTextField::IsSeparator(int c)
{
    switch (c)
    {
    case '(':
    case ')':
    case '-':
    case '[':
    case ']':
    case '_':
    case ' ':
    case '.':
        return true;
    default:
        return false;
    }
}

std::string CTextField::AcceptedCharacter(int c) const
{
    std::string out;
    // Letters, digits and separators here are ASCII, so the single byte is already valid UTF-8;
    // the other two tables hold codes above 0x7F and need encoding.
    if (IsLatinLetter(c) || IsDigit(c) || (acceptsSeparators && IsSeparator(c)))
        out += char(c);
    else if ((acceptsEuropean && IsEuropeanLetter(c)) || (acceptsCyrillic && IsCyrillicLetter(c)))
        AppendUtf8(out, unsigned(c));
    return out;
}

size_t CTextField::CharacterCount(const std::string& utf8)
{
    size_t n = 0;
    // Counting the bytes that start a character gives the length: "aä" is the three bytes 61 C3 A4
    // and counts as 2.
    for (char c : utf8)
        n += IsContinuationByte(c) ? 0 : 1;
    return n;
}

void CTextField::SetText(const std::string& value)
{
    if (value != text)
        text = value;
}

void CTextField::SetColor(const std::string& colourText)
{
    colour = ParseColorString(colourText);
}

// Being empty, this override keeps a click from reaching the base class handler; in this class the
// action is fired by Enter in Update.
void CTextField::OnMouseButton(bool) {}

void CTextField::Update(float dt)
{
    CGUIControl::Update(dt);
    // A field that is not editable leaves before reading input, so the caret state also stays as
    // it was.
    if (!editable)
        return;

    HGE* hge = engine ? engine->GetHge() : nullptr;
    // Without an engine or HGE the code is 0, which edits nothing but still lets the caret blink.
    const int c = hge ? hge->Input_GetChar() : 0;
    bool changed = false;
    switch (c)
    {
    case 0:
    case KEY_ESCAPE:
        break;
    case KEY_BACKSPACE:
        if (!text.empty())
        {
            // Steps back from the last byte to the one that starts the character, then cuts there.
            // With 61 C3 A4, end goes from 2 to 1 and "a" remains. The test end > 0 keeps the
            // unsigned index from wrapping.
            size_t end = text.size() - 1;
            while (end > 0 && IsContinuationByte(text[end]))
                --end;
            text.erase(end);
            changed = true;
        }
        break;
    case KEY_ENTER:
        PerformAction();
        break;
    default:
        // The sign is tested first because a negative limit cast to size_t would become huge. A
        // limit of 0 blocks typing altogether, and a text already over the limit through SetText
        // is kept but takes no more characters.
        if (c > 0 && (maxLength < 0 || CharacterCount(text) < size_t(maxLength)))
        {
            const std::string typed = AcceptedCharacter(c);
            if (!typed.empty())
            {
                text += typed;
                changed = true;
            }
        }
        break;
    }

    // An edit restarts the blink near zero, so the caret stays visible while the user types.
    caretTimer = changed ? 0.01f : caretTimer + dt;
    // The caret shows in the even half periods. With a period of 1.2, a timer of 0.5 gives 0 and
    // shows it, while 0.7 gives 1 and hides it.
    caretVisible = TruncToInt32(2.0f * caretTimer / caretPeriod) % 2 == 0;
}

const std::string& CTextField::FontName()
{
    if (fontNameRead)
        return fontName;
    if (attributes.find("Font name") == attributes.end())
        return fontName; // not given yet: no font
    // Set only once the attribute exists, so an earlier call does not fix the name as empty, and
    // before the read, so that a value of the wrong type is not tried again on every frame.
    fontNameRead = true;
    try
    {
        GetAttribute("Font name", fontName);
    }
    catch (const std::bad_any_cast&)
    {
        // Logged by GetAttribute; the field goes on without a font.
        fontName.clear();
    }
    return fontName;
}

void CTextField::Render()
{
    const std::string& name = FontName();
    if (name.empty())
        return;
    CFontHandle handle = CResourceManager::GetInstance().GetFont(name, true, false);
    hgeFont* font = handle.GetValue();
    if (!font)
        return;

    const DWORD savedColour = font->GetColor();
    const float savedTracking = font->GetTracking();
    const float savedScale = font->GetScale();

    // A colour of 0 means none was set: the font's own colour is then used, faded by the screen
    // opacity. A set colour is drawn as it is.
    const DWORD drawColour = colour != 0 ? colour : WithOpacity(savedColour, GetScrOpacity());
    if (tracking)
        font->SetTracking(*tracking);
    const float scale = GetScrScale() * textScale;
    font->SetScale(scale);
    font->SetColor(drawColour);

    // Centres the line vertically. With rect.y 100, a box height of 40, a font height of 20 and a
    // scale of 1.5, y is 100 + 20 - 15 = 105.
    const float y = rect.y + rect.height / 2 - font->GetHeight() * scale / 2;
    if (editable)
    {
        // Centred on the text's own width, so the caret stands after it and
        // the text does not move when the caret blinks.
        const int32_t half = TruncToInt32(font->GetStringWidth(text.c_str(), true) * 0.5f);
        shown = text;
        if (caretVisible)
            shown += '|';
        font->Render(rect.x + rect.width / 2 - float(half), y, HGETEXT_LEFT, shown.c_str());
    }
    else
    {
        font->Render(rect.x + rect.width / 2, y, HGETEXT_CENTER, text.c_str());
    }

    // The returns above all come before the first change to the font, so no path out of Render
    // leaves another user of it with this field's settings.
    font->SetScale(savedScale);
    font->SetTracking(savedTracking);
    font->SetColor(savedColour);
}

CTextField* CreateTextField()
{
    auto* field = new CTextField;
    // With no current manager OnAdded is called directly, so the field still gets that step, and
    // the caller is left holding the pointer.
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(field);
    else
        field->OnAdded();
    return field;
}

bool RegisterTextFieldScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // The base must be known to luabind before a class that names it, so this check returns before
    // anything is registered.
    if (!Corvane::ScriptBasesRegistered<CGUIControl>(
            L, "Text is not registered: its base GUIControl is not registered yet."))
        return false;
    using namespace luabind;
    module(L)[class_<CTextField, CGUIControl>("Text")
                  .def("GetText", &CTextField::GetText)
                  .def("SetText", &CTextField::SetText)
                  .def("IsEditable", &CTextField::IsEditable)
                  .def("SetEditable", &CTextField::SetEditable)
                  .def("GetMaxLength", &CTextField::GetMaxLength)
                  .def("SetMaxLength", &CTextField::SetMaxLength)
                  .def("SetTracking", &CTextField::SetTracking)
                  .def("SetColor", &CTextField::SetColor)
                  .def("SetScale", &CTextField::SetScale)
                  .def("GetAcceptsSeparatorCharacters", &CTextField::GetAcceptsSeparatorCharacters)
                  .def("SetAcceptsSeparatorCharacters", &CTextField::SetAcceptsSeparatorCharacters)
                  .def("GetAcceptsEuropeanCharacters", &CTextField::GetAcceptsEuropeanCharacters)
                  .def("SetAcceptsEuropeanCharacters", &CTextField::SetAcceptsEuropeanCharacters)
                  .def("GetAcceptsCyrillicCharacters", &CTextField::GetAcceptsCyrillicCharacters)
                  .def("SetAcceptsCyrillicCharacters", &CTextField::SetAcceptsCyrillicCharacters),
              def("CreateTextField", &CreateTextField)];
    return true;
}

} // namespace Corvane
