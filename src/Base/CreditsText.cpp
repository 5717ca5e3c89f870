/*
 * Draws one column of logos, section titles and names in which a single value moves:
 * scrollPosition, the y of the column's top. Everything else sits at fixed offsets from it.
 * SetRect sets the area and puts the column at its bottom edge, so it comes first; Update then
 * moves the column up with time, and Render draws it clipped. Scripts make and place the roll
 * through the functions bound at the end.
 */
#include "src/Base/CreditsText.h"

#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Graphics/hgeFont.h"
#include "Corvane/Resources/Localization.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/hge/hge.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <string>

namespace
{

const char* const FONT_NAME = "data/FontUnicode/2.fnt";
const DWORD TITLE_RGB = 0xE6C833;
const DWORD NAME_RGB = 0xE6C878;

struct SLogo
{
    const char* sprite;
    float offset;
    float scale;
};

const SLogo LOGOS[] = {{"QuorvelLogoMini", 20.0f, 0.7f}, {"GameLogoMini", 130.0f, 0.58f}};

struct SSection
{
    const char* titleKey;
    int names;
};

// The counts decide which name keys are asked for and how far later sections move down. Ten
// sections with 35 names end at 180 + 10 * (36 + 60) + 25 * 29 = 1865, which is CLOSING_OFFSET, so
// a change here has to be carried into that constant and the ones that follow the roll's length.
const SSection SECTIONS[] = {
    {"CREDITS_PRODUCERS", 3},   {"CREDITS_GAME_DESIGN", 1},   {"CREDITS_HEAD_OF_PROGRAMMING", 1},
    {"CREDITS_PROGRAMMING", 5}, {"CREDITS_ART_DIRECTOR", 1},  {"CREDITS_LEAD_ARTIST", 1},
    {"CREDITS_ARTISTS", 11},    {"CREDITS_3D_ANIMATIONS", 7}, {"CREDITS_QUALITY_ASSURANCE", 3},
    {"CREDITS_MUSIC_SOUND", 2},
};

const float FIRST_TITLE = 180.0f;
const float TITLE_TO_NAME = 36.0f;
const float NAME_TO_NAME = 29.0f;
const float NAME_TO_TITLE = 60.0f;
const float CLOSING_OFFSET = 1865.0f;
const float LOOP_OFFSET = 1879.0f;
const float LOOP_LIMIT = 220.0f;

std::string ContentLine(const std::string& key)
{
    Corvane::CLocalization& texts = Corvane::CLocalization::GetInstance();
    return texts.HasString(key) ? texts.GetString(key) : std::string();
}

CCreditsText* CreateCreditsText()
{
    // Registered without an adopt policy, so Lua does not own the object and its collector does
    // not delete it.
    return new CCreditsText;
}

void SetRectScript(CCreditsText& credits, float x, float y, float w, float h)
{
    credits.SetRect(x, y, w, h);
}

} // namespace

CCreditsText::CCreditsText() = default;

CCreditsText::~CCreditsText() = default;

void CCreditsText::SetRect(float x, float y, float w, float h)
{
    rectX = x;
    rectY = y;
    rectW = w;
    rectH = h;
    SetClippingRect(x, y, w, h);
    ResetPosition();
}

void CCreditsText::ResetPosition()
{
    scrollPosition = rectY + rectH;
}

void CCreditsText::Update(float dt)
{
    // rollHeight stays 0 until the first Render, so this restart cannot happen before the roll has
    // been drawn once.
    scrollPosition -= speed * dt;
    if (rollHeight > 0.0f && scrollPosition < rectY - rollHeight)
        ResetPosition();
}

void CCreditsText::Render()
{
    BeginClip();
    Corvane::CFontHandle handle = Corvane::CResourceManager::GetInstance().GetFont(FONT_NAME, true, false);
    hgeFont* font = handle.GetValue();
    // Clamped so that the alpha fits its byte: 0.5 gives 127, which the shift below turns into
    // 0x7F000000.
    const float opacity = std::min(1.0f, std::max(0.0f, GetScrOpacity()));
    const DWORD alpha = static_cast<DWORD>(opacity * 255.0f);
    const float centre = rectX + rectW * 0.5f;
    const DWORD titleColour = (alpha << 24) | TITLE_RGB;
    const DWORD nameColour = (alpha << 24) | NAME_RGB;

    for (const SLogo& logo : LOGOS)
    {
        hgeSprite* sprite = Corvane::GetResourceScriptSprite(logo.sprite, "Credits");
        if (!sprite)
            continue;
        sprite->SetColor((alpha << 24) | 0xFFFFFF);
        sprite->RenderEx(centre, scrollPosition + logo.offset, 0.0f, logo.scale, 0.0f);
    }

    if (font)
    {
        // The font comes from the resource manager and others may draw with it, so its settings
        // are put back after the roll.
        const DWORD savedColour = font->GetColor();
        const float savedScale = font->GetScale();
        const float savedTracking = font->GetTracking();
        font->SetScale(0.6f);
        font->SetTracking(0.0f);

        Corvane::CLocalization& texts = Corvane::CLocalization::GetInstance();
        float offset = FIRST_TITLE;
        for (const SSection& section : SECTIONS)
        {
            font->SetColor(titleColour);
            font->Render(centre, scrollPosition + offset, HGETEXT_CENTER,
                         texts.GetString(section.titleKey).c_str());
            font->SetColor(nameColour);
            offset += TITLE_TO_NAME;
            for (int n = 1; n <= section.names; ++n)
            {
                const std::string line = ContentLine(std::string(section.titleKey) + "_" + std::to_string(n));
                font->Render(centre, scrollPosition + offset, HGETEXT_CENTER, line.c_str());
                // No step after the last name, so the next title lies exactly NAME_TO_TITLE below
                // it. The first section has its title at 180, names at 216, 245 and 274, and the
                // next title at 334.
                if (n < section.names)
                    offset += NAME_TO_NAME;
            }
            offset += NAME_TO_TITLE;
        }
        font->SetColor(titleColour);
        const std::string closing =
            ContentLine("CREDITS_NOTICE") + "\n\n" + texts.GetString("CREDITS_ALL_RIGHTS");
        font->Render(centre, scrollPosition + CLOSING_OFFSET, HGETEXT_CENTER, closing.c_str());

        font->SetColor(savedColour);
        font->SetScale(savedScale);
        font->SetTracking(savedTracking);
    }

    // Restarts once scrollPosition is below 220 - 1879 = -1659, whatever the rectangle. From a
    // bottom edge at 768 that is 2427 pixels, about 81 seconds at speed 30.
    if (loop && scrollPosition + LOOP_OFFSET < LOOP_LIMIT)
        ResetPosition();
    if (rollHeight == 0.0f)
        rollHeight = ROLL_HEIGHT;
    EndClip();
}

bool RegisterCreditsTextScript()
{
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    // luabind has to know the base class before a class derived from it is bound.
    if (!Corvane::ScriptBasesRegistered<Corvane::CAutoRegisterEntity>(
            L, "CreditsText is not registered: its base CAutoRegisterEntity is not registered yet."))
        return false;
    using namespace luabind;
    // On the entity classes, so that scripts attach, hide and destroy the roll.
    module(
        L)[class_<CCreditsText, Corvane::CAutoRegisterEntity>("CreditsText").def("SetRect", &SetRectScript),
           def("CreateCreditsText", &CreateCreditsText)];
    return true;
}
