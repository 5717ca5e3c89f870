/*
 * Draws a string with a cached font, measures it, shrinks it to fit a box and splits long text
 * into pages. The font object can be shared, so drawing and most measuring first save its settings
 * in a CFontSettings, apply the entity's own and let the destructor put the old ones back.
 * Changing the text, the box or the auto-scale flag refits the scale, and Render then draws with
 * the result. Page splitting builds on GetWidth, so it follows the entity's current scale and
 * tracking. The factory functions queue new entities, and the last function binds the class to
 * Lua.
 */
#include "Corvane/GUI/TextEntity.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Core/ScriptUtilities.h"
#include "Corvane/Resources/Localization.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <limits>

namespace Corvane
{
namespace
{

// The font's settings that a draw or a measurement may change, put back on leaving.
class CFontSettings
{
public:
    // Reads through the pointer at once, so callers must rule out a null font first. Inside the
    // initialisers, font means the parameter and not the member.
    explicit CFontSettings(hgeFont* font)
        : font(font), scale(font->GetScale()), rotation(font->GetRotation()), tracking(font->GetTracking()),
          spacing(font->GetSpacing()), justify(font->GetJustifyWidth()), colour(font->GetColor()),
          blend(font->GetBlendMode())
    {
    }
    ~CFontSettings()
    {
        font->SetScale(scale);
        font->SetRotation(rotation);
        font->SetTracking(tracking);
        font->SetSpacing(spacing);
        font->SetJustifyWidth(justify);
        font->SetColor(colour);
        font->SetBlendMode(blend);
    }
    // A copy would restore the same font a second time, possibly over settings made in between.
    CFontSettings(const CFontSettings&) = delete;
    CFontSettings& operator=(const CFontSettings&) = delete;

    hgeFont* font;
    const float scale, rotation, tracking, spacing, justify;
    const DWORD colour;
    const int blend;
};

std::string Join(const std::vector<std::string>& parts, size_t from = 0)
{
    std::string out;
    // Starting at 1, the parts a, b, c give "b c". A start at or past the end gives an empty
    // string.
    for (size_t i = from; i < parts.size(); ++i)
    {
        if (i > from)
            out += ' ';
        out += parts[i];
    }
    return out;
}

} // namespace

CTextEntity::CTextEntity(const std::string& name) : hge(hgeCreate(HGE_VERSION))
{
    SetName(name);
}

CTextEntity::~CTextEntity()
{
    // The font is let go while this entity still holds its own HGE reference, which the
    // constructor took with hgeCreate.
    font.Release();
    if (hge)
        hge->Release();
}

void CTextEntity::Update(float dt)
{
    CGUIControl::Update(dt);
}

void CTextEntity::SetFont(const CFontHandle& handle)
{
    font = handle;
    // Sets the colour being drawn as well, so a highlight that is showing ends here. An empty
    // handle leaves both colours alone.
    if (hgeFont* f = font.GetValue())
        normalColour = currentColour = f->GetColor();
}

void CTextEntity::SetFont(const std::string& name, bool formatted)
{
    font = CResourceManager::GetInstance().GetFont(name, true, formatted);
    if (hgeFont* f = font.GetValue())
        normalColour = f->GetColor();
}

void CTextEntity::SetFontByName(const std::string& name)
{
    SetFont(CResourceManager::GetInstance().GetFont(name, true, false));
}

void CTextEntity::SetText(const std::string& value)
{
    text = value;
    // Refits at once, because the scale found for the old text says nothing about the new one.
    AutoScaleText();
}

void CTextEntity::SetBorderSize(float w, float h)
{
    boxWidth = w;
    boxHeight = h;
    AutoScaleText();
}

void CTextEntity::EnableClipping(float x, float y, float w, float h)
{
    float px = 0, py = 0;
    if (OrvexFramework::CEntity* p = GetParent())
    {
        // The parent's position is read once, at this call: a parent at 100, 50 with x 10 and y 5
        // gives a clip corner at 110, 55. A parent that moves later needs a new call.
        px = p->GetScrX();
        py = p->GetScrY();
    }
    SetClippingRect(px + x, py + y, w, h);
}

void CTextEntity::SetColor(DWORD value)
{
    normalColour = currentColour = value;
}

void CTextEntity::SetColorText(const std::string& value)
{
    SetColor(DWORD(HexStringToInt(value)));
}

void CTextEntity::SetHighlightColor(DWORD value)
{
    highlightOn = true;
    highlightColour = value;
}

void CTextEntity::SetHighlightColorText(const std::string& value)
{
    SetHighlightColor(DWORD(HexStringToInt(value)));
}

void CTextEntity::SetTracking(float value)
{
    tracking = value;
    // The flag, not the number, marks the setting as made, so an explicit 0 counts. Until then the
    // font's own tracking applies.
    trackingSet = true;
}

void CTextEntity::SetSpacing(float value)
{
    spacing = value;
    spacingSet = true;
}

float CTextEntity::GetSpacing() const
{
    // The entity's own spacing comes first, then the font's, and the stored default only when
    // there is no font.
    if (spacingSet)
        return spacing;
    hgeFont* f = font.GetValue();
    return f ? f->GetSpacing() : spacing;
}

void CTextEntity::SetAutoScale(bool value)
{
    autoScale = value;
    AutoScaleText();
}

void CTextEntity::OnMouseOver(bool over)
{
    // A paused entity keeps the colour it had, whether the mouse enters or leaves.
    if (IsPaused())
        return;
    currentColour = over && highlightOn ? highlightColour : normalColour;
}

void CTextEntity::Render()
{
    hgeFont* f = font.GetValue();
    if (text.empty() || !f)
        return;
    const float opacity = GetScrOpacity();
    if (opacity == 0)
        return;

    // Must come before the first change below. Its destructor runs on leaving the function, after
    // the text is drawn and the clip has ended.
    CFontSettings saved(f);
    if (trackingSet)
        f->SetTracking(tracking);
    if (spacingSet)
        f->SetSpacing(spacing);
    if (alignment & ALIGN_JUSTIFY)
        f->SetJustifyWidth(GetScrScaleX() * boxWidth);
    // Opacity scales the colour's own alpha: 128 at opacity 0.5 becomes 64. The clamp keeps the
    // result within the eight bits that SETA has for it.
    const float alpha = std::min(255.0f, std::max(0.0f, float(GETA(currentColour)) * opacity));
    f->SetColor(SETA(currentColour, DWORD(alpha)));
    f->SetBlendMode(blendMode);
    // The font's own scale is one factor among three: a screen scale of 2, a font scale of 0.5 and
    // a text scale of 0.9 give 0.9.
    f->SetScale(GetScrScale() * saved.scale * textScale);

    BeginClip();
    float x = GetScrX(), y = GetScrY();
    const float angle = GetScrAngle();
    if (angle != 0 && hge)
    {
        // The transform carries the text position as its displacement, so the text is then drawn
        // from the origin. Keeping x and y would add the position twice.
        hge->Gfx_SetTransform(0, 0, x, y, -angle, 1, 1);
        x = y = 0;
    }
    // Reads the scale back after it was set, so the line height includes all three factors.
    const float lineHeight = f->GetHeight() * f->GetScale();
    if (HasBox())
    {
        const float w = GetScrScaleX() * boxWidth;
        const float h = GetScrScaleY() * boxHeight;
        // For centred text x is the middle of the box, while printfb takes the left edge: x 400
        // with a box 200 wide starts at 300.
        if (alignment & HGETEXT_CENTER)
            x -= w / 2;
        const int top = int(y - lineHeight / 2);
        // Passed as an argument to "%s", so a percent sign in the text is printed and not read as
        // a format.
        f->printfb(x, float(top), w, h, alignment, "%s", text.c_str());
    }
    else
    {
        // By default y is the middle of the first line. With middle alignment it is the middle of
        // the whole block: three lines of 20 start at y - 30.
        float top = y - lineHeight / 2;
        if ((alignment & HGETEXT_VERTMASK) == HGETEXT_MIDDLE)
        {
            const long lines = 1 + std::count(text.begin(), text.end(), '\n');
            top = y - lineHeight * float(lines) / 2;
        }
        f->printf(x, top, alignment, "%s", text.c_str());
    }
    EndClip();
    // Zero scales make HGE drop the transform; otherwise everything drawn later would stay
    // rotated.
    if (angle != 0 && hge)
        hge->Gfx_SetTransform(0, 0, 0, 0, 0, 0, 0);
}

float CTextEntity::GetWidth()
{
    hgeFont* f = font.GetValue();
    if (!f)
        return 0;
    CFontSettings saved(f);
    // Measures at the scale that Render draws with. The guard above puts the font back once the
    // return value has been worked out.
    f->SetScale(GetScrScale() * saved.scale * textScale);
    f->SetRotation(GetScrAngle());
    if (trackingSet)
        f->SetTracking(tracking);
    // With a box this is the width as set, before the screen scale, whatever the text is.
    return HasBox() ? boxWidth : f->GetStringWidth(text.c_str(), true);
}

float CTextEntity::GetWidth(const std::string& t)
{
    hgeFont* f = font.GetValue();
    if (!f)
        return 0;
    CFontSettings saved(f);
    f->SetScale(GetScrScale() * saved.scale * textScale);
    f->SetRotation(GetScrAngle());
    if (trackingSet)
        f->SetTracking(tracking);
    return GetScrScale() * f->GetStringWidth(t.c_str(), true);
}

float CTextEntity::GetHeight()
{
    hgeFont* f = font.GetValue();
    return f ? GetScrScale() * f->GetHeight() : 0;
}

float CTextEntity::GetTextHeight()
{
    hgeFont* f = font.GetValue();
    if (!f)
        return 0;
    // Worked out before the font is changed, and used again after the block below has restored it.
    // A font height of 20, scale 1, spacing 1.2 and three lines give 72.
    const float s = GetScrScale() * f->GetScale() * textScale;
    int lines;
    float fontSpacing;
    {
        CFontSettings saved(f);
        f->SetScale(s);
        if (trackingSet)
            f->SetTracking(tracking);
        // Without a box width the text is not wrapped: only its line feeds count.
        const float width = boxWidth < 0 ? std::numeric_limits<float>::infinity() : GetScrScaleX() * boxWidth;
        lines = f->GetWrappedLineCount(width, text.c_str());
        fontSpacing = saved.spacing;
    }
    return f->GetHeight() * s * (spacingSet ? spacing : fontSpacing) * float(lines);
}

void CTextEntity::AutoScaleText()
{
    hgeFont* f = font.GetValue();
    // A box height of 0 is allowed and means that only the width limits the text; a width of 0 or
    // less means there is nothing to fit to.
    if (!autoScale || text.empty() || boxWidth <= 0 || boxHeight < 0 || !f)
        return;
    CFontSettings saved(f);
    const float w = GetScrScaleX() * boxWidth;
    const float h = GetScrScaleY() * boxHeight;
    f->SetSpacing(spacing);
    // The bound ends the search when the text never fits: 31 steps of 0.02 lower the scale by at
    // most 0.62, for example from 1 to 0.38.
    for (int attempt = 0; attempt < 31; ++attempt)
    {
        f->SetScale(GetScrScale() * textScale);
        bool fits;
        if (boxHeight == 0)
        {
            // With no height to fill, the text is measured unwrapped against the width.
            fits = f->GetStringWidth(text.c_str(), true) < w;
        }
        else
        {
            const int lines = f->GetWrappedLineCount(w, text.c_str());
            fits = float(int(f->GetHeight() * f->GetScale() * f->GetSpacing() * float(lines))) < h;
        }
        if (fits)
            break;
        // Goes on from the scale of the previous fit and only ever lowers it, so a shorter text
        // does not grow back through this loop.
        textScale -= 0.02f;
    }
}

std::vector<std::string> CTextEntity::SplitPages(const std::string& t, float w, float h)
{
    const std::vector<std::string> words = ExplodeString(t, " ");
    hgeFont* f = font.GetValue();
    const float lineHeight =
        f ? GetScrScale() * f->GetScale() * f->GetHeight() * f->GetSpacing() * textScale : 0;
    std::vector<std::string> pages, lines;
    std::string line;
    size_t i = 0;
    // Each pass finishes one line and takes at least one word, which is what ends the loop.
    while (i < words.size())
    {
        while (i < words.size() && GetWidth(line + " " + words[i]) < w)
        {
            if (!line.empty())
                line += ' ';
            line += words[i++];
        }
        // A word too wide for the page even alone gets a line of its own.
        if (line.empty() && i < words.size())
            line = words[i++];
        if (h <= lineHeight * float(lines.size()))
        {
            // Lines are joined with spaces and not line feeds, so a page holds running text that
            // has to be wrapped again when drawn.
            pages.push_back(Join(lines));
            lines.clear();
        }
        lines.push_back(line);
        line.clear();
    }
    // Added without a test, so the result has at least one page even when there are no words.
    pages.push_back(Join(lines));
    return pages;
}

std::vector<std::string> CTextEntity::ExplodeText(const std::string& t, float w, float h)
{
    // Nothing can be measured without a font, so the text comes back whole as one page, or as no
    // page when it is empty.
    if (!font.GetValue())
        return t.empty() ? std::vector<std::string>() : std::vector<std::string>{t};
    const std::vector<std::string> sentences = ExplodeStringKeepSeparators(t, {".", "!", "?", "..."});
    std::vector<std::string> result;
    std::string current;
    size_t i = 0;
    while (i < sentences.size())
    {
        // Tries the next sentence together with the text gathered so far. If sentences A and B fit
        // one page but C does not, "AB" is stored and C starts a new page.
        const std::vector<std::string> pages = SplitPages(current + sentences[i], w, h);
        if (pages.size() <= 1)
        {
            current += sentences[i++];
        }
        else if (!current.empty())
        {
            // The index stays put, so the same sentence is tried again on an empty page in the
            // next pass.
            result.push_back(current);
            current.clear();
        }
        else
        {
            // This sentence alone overflows a page. Its first page is stored and the rest becomes
            // the start of the next one, so the following sentence can share that page.
            result.push_back(pages[0]);
            current = Join(pages, 1);
            ++i;
        }
    }
    if (!current.empty())
    {
        // What is left may still be longer than one page, so it goes through the page split once
        // more.
        for (std::string& page : SplitPages(current, w, h))
            result.push_back(std::move(page));
    }
    return result;
}

namespace
{

template <typename T>
T* Queue(T* entity)
{
    // Without a current manager the added hook is called directly. The pointer comes back with the
    // caller's own type because this is a template.
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
    else
        entity->OnAdded();
    return entity;
}

} // namespace

CTextEntity* CreateTextEntityWOLocalization(const std::string& fontName, const std::string& value)
{
    auto* entity = new CTextEntity();
    // The font is set before the text, because SetText may refit the scale and needs a font to
    // measure with.
    entity->SetFont(fontName, false);
    entity->SetText(value);
    return Queue(entity);
}

CTextEntity* CreateTextEntity(const std::string& fontName, const std::string& textKey)
{
    auto* entity = new CTextEntity();
    entity->SetFont(fontName, false);
    // The key is looked up once, here. The entity keeps the resulting string and not the key, so a
    // later change of language does not reach it.
    entity->SetText(CLocalization::GetInstance().GetString(textKey));
    return Queue(entity);
}

namespace
{

// Pages as a Lua array (1-based).
luabind::object ExplodeTextForScript(CTextEntity& entity, const std::string& t, float w, float h)
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    luabind::object table = luabind::newtable(L);
    int index = 1;
    for (const std::string& page : entity.ExplodeText(t, w, h))
        table[index++] = page;
    return table;
}

} // namespace

bool RegisterTextEntityScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    if (!Corvane::ScriptBasesRegistered<CGUIControl, CRenderClipper>(
            L,
            "CTextEntity is not registered: its bases GUIControl and CRenderClipper are not registered yet."))
        return false;
    using namespace luabind;
    // Scripts choose a SetFont by argument count: one argument goes to SetFontByName, which asks
    // for an unformatted font, and two go to the overload picked by the cast. SetColor and
    // SetHighlightColor are bound to the versions that take hexadecimal text.
    module(L)[class_<CTextEntity, bases<CGUIControl, CRenderClipper>>("CTextEntity")
                  .def(constructor<const std::string&>())
                  .def("SetFont", &CTextEntity::SetFontByName)
                  .def("SetFont",
                       static_cast<void (CTextEntity::*)(const std::string&, bool)>(&CTextEntity::SetFont))
                  .def("SetText", &CTextEntity::SetText)
                  .def("GetText", &CTextEntity::GetText)
                  .def("EnableClipping", &CTextEntity::EnableClipping)
                  .def("SetTextAlignment", &CTextEntity::SetTextAlignment)
                  .def("GetHeight", &CTextEntity::GetHeight)
                  .def("GetTextHeight", &CTextEntity::GetTextHeight)
                  .def("GetWidth",
                       static_cast<float (CTextEntity::*)(const std::string&)>(&CTextEntity::GetWidth))
                  .def("GetWidth", static_cast<float (CTextEntity::*)()>(&CTextEntity::GetWidth))
                  .def("SetTracking", &CTextEntity::SetTracking)
                  .def("SetBorderSize", &CTextEntity::SetBorderSize)
                  .def("SetColor", &CTextEntity::SetColorText)
                  .def("SetScale", &CTextEntity::SetScale)
                  .def("GetScale", &CTextEntity::GetScale)
                  .def("SetVisible", &OrvexFramework::CEntity::SetVisible)
                  .def("SetSpacing", &CTextEntity::SetSpacing)
                  .def("GetSpacing", &CTextEntity::GetSpacing)
                  .def("ExplodeText", &ExplodeTextForScript)
                  .def("SetAutoScale", &CTextEntity::SetAutoScale)
                  .def("SetHighlightColor", &CTextEntity::SetHighlightColorText),
              def("CreateTextEntityWOLocalization", &CreateTextEntityWOLocalization),
              def("CreateTextEntity", &CreateTextEntity)];
    return true;
}

} // namespace Corvane
