/*
 * Checks how a text entity measures, places, scales and splits text, and that it leaves its font
 * as it found it. The fixture writes a small font with known glyph widths, so the expected numbers
 * can be worked out by hand. A test sets properties on the entity, renders it and takes the
 * recorded quads, which also empties the record. The script tests at the end reach the same class
 * through Lua and clear the globals that hold entities, because the script manager is shared.
 */
#include "Corvane/GUI/TextEntity.h"

#include "Corvane/Graphics/ResourceManager.h"
#include "tests/support/FontTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Corvane::CResourceManager;
using Corvane::CTextEntity;
using testing_support::FontTest;

namespace
{

// A (10 wide, pre 1, post 2: advance 13), B (20), '?' (8), the blank (5); 15 high.
const char* kGlyphs = "Char=41,0,0,10,15,1,2\n"
                      "Char=42,10,0,20,15,0,0\n"
                      "Char=3F,30,0,8,15,0,0\n"
                      "Char=\" \",40,0,5,15,0,0\n";

class TextEntityTest : public FontTest
{
protected:
    TextEntityTest()
    {
        CResourceManager::SetInstanceForTesting(cache.get());
        fontName = EngineFont(kGlyphs);
        entity.SetFont(fontName, false);
        entity.SetXY(400, 300);
    }
    ~TextEntityTest() override { CResourceManager::SetInstanceForTesting(nullptr); }

    hgeFont* Font() { return entity.GetFont(); }

    // Declared before the entity: members are destroyed in reverse order, so the entity goes
    // before the cache its font came from.
    std::unique_ptr<CResourceManager> cache = std::make_unique<CResourceManager>(&fake);
    std::string fontName;
    CTextEntity entity{"label"};
};

TEST_F(TextEntityTest, NothingIsDrawnWithoutTextFontOrOpacity)
{
    entity.Render();
    EXPECT_TRUE(fake.TakeQuads().empty()) << "empty text";

    entity.SetText("A");
    entity.SetOpacity(0);
    entity.Render();
    EXPECT_TRUE(fake.TakeQuads().empty()) << "opacity 0";

    CTextEntity bare("bare");
    bare.SetText("A");
    bare.Render();
    EXPECT_TRUE(fake.TakeQuads().empty()) << "no font";
    EXPECT_EQ(bare.GetWidth(), 0.0f);
    EXPECT_EQ(bare.GetTextHeight(), 0.0f);
    // Without a font nothing can be measured, so the text comes back whole, however small the
    // page.
    EXPECT_EQ(bare.ExplodeText("A. B.", 10, 10), std::vector<std::string>{"A. B."});
}

TEST_F(TextEntityTest, OpacityScalesTheAlphaForTheDrawOnly)
{
    entity.SetText("A");
    entity.SetOpacity(0.5f);
    entity.Render();
    const auto quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].col, 0x7FFFFFFFu);
    EXPECT_EQ(Font()->GetColor(), 0xFFFFFFFFu);
}

// A box size of -1 means no box. "A" advances 13 and its glyph starts 1 in, so centred on 400 it
// begins at 400 - 6 + 1 = 395, half of 13 being cut to 6. A 15-high line centred on 300 begins at
// 292.5, or at the whole number 292 with a box. Three lines take 45, so the middle alignment
// begins at 300 - 22.5 = 277.5. The centred box lies around x, while the left and right ones begin
// there.
TEST_F(TextEntityTest, Placement)
{
    struct SCase
    {
        const char* what;
        int align;
        std::string text;
        float boxW, boxH;
        float firstX, firstY;
    };
    const std::vector<SCase> cases = {
        {"centred on x, first line centred on y", HGETEXT_CENTER, "A", -1, -1, 400 - 6 + 1, 292.5f},
        {"bottom without a box acts as top", HGETEXT_LEFT | HGETEXT_BOTTOM, "A", -1, -1, 401, 292.5f},
        {"middle: the block centred on y", HGETEXT_CENTER | HGETEXT_MIDDLE, "A\nA\nA", -1, -1, 395, 277.5f},
        {"a centred box spans x - w/2 to x + w/2", HGETEXT_CENTER, "A", 200, 100, 395, 292},
        {"a left box starts at x", HGETEXT_LEFT, "A", 200, 100, 401, 292},
        {"a right box ends at x + w", HGETEXT_RIGHT, "A", 200, 100, 600 - 13 + 1, 292},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        entity.SetTextAlignment(c.align);
        entity.SetBorderSize(c.boxW, c.boxH);
        entity.SetText(c.text);
        entity.Render();
        const auto quads = fake.TakeQuads();
        ASSERT_FALSE(quads.empty());
        EXPECT_FLOAT_EQ(quads[0].v[0].x, c.firstX);
        EXPECT_FLOAT_EQ(quads[0].v[0].y, c.firstY);
    }
}

// The line reaches from -7.5 to 7.5 around the origin, so it turns about its own middle height.
TEST_F(TextEntityTest, RotatedTextIsDrawnAboutTheOrigin)
{
    entity.SetText("A");
    entity.SetTextAlignment(HGETEXT_LEFT);
    entity.SetAngle(0.5f);
    entity.Render();
    const auto quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 1); // the platform's transform places it
    EXPECT_FLOAT_EQ(quads[0].v[0].y, -7.5f);
}

TEST_F(TextEntityTest, FontSettingsArePutBack)
{
    hgeFont* f = Font();
    // Not 1, so that code which reset the scale to 1 instead of restoring it would be noticed.
    f->SetScale(1.5f);
    entity.SetText("A A\nA");
    entity.SetTextAlignment(HGETEXT_LEFT | CTextEntity::ALIGN_JUSTIFY);
    entity.SetBorderSize(300, 100);
    entity.SetTracking(4);
    entity.SetSpacing(2);
    entity.SetScale(2);
    entity.SetColor(0xFF00FF00);
    entity.Render();
    EXPECT_FALSE(fake.TakeQuads().empty());
    entity.GetWidth();
    entity.GetWidth("AB");
    entity.GetTextHeight();
    EXPECT_EQ(f->GetScale(), 1.5f);
    EXPECT_EQ(f->GetTracking(), 0.0f);
    EXPECT_EQ(f->GetSpacing(), 1.0f);
    EXPECT_EQ(f->GetJustifyWidth(), 0.0f);
    EXPECT_EQ(f->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(f->GetRotation(), 0.0f);
    EXPECT_EQ(f->GetBlendMode(), BLEND_DEFAULT);
}

// SetFont overwrites the normal colour but not the shown one. The blue is lost at the next mouse
// change: leaving puts back the normal colour, by then white. Colour texts are read with or
// without "0x" and in lower case too.
TEST_F(TextEntityTest, ColoursAndHighlight)
{
    entity.SetColor(0xFF0000FF);
    entity.SetFont(fontName, false);
    EXPECT_EQ(entity.GetColor(), 0xFFFFFFFFu) << "the normal colour is the font's";
    EXPECT_EQ(entity.GetCurrentColor(), 0xFF0000FFu) << "the shown colour stays";

    entity.SetHighlightColorText("0xFFFF0000");
    entity.OnMouseOver(true);
    EXPECT_EQ(entity.GetCurrentColor(), 0xFFFF0000u);
    entity.OnMouseOver(false);
    EXPECT_EQ(entity.GetCurrentColor(), 0xFFFFFFFFu);

    entity.SetColorText("ff00ff00");
    EXPECT_EQ(entity.GetColor(), 0xFF00FF00u);
}

TEST_F(TextEntityTest, Measuring)
{
    entity.SetText("AB");
    EXPECT_FLOAT_EQ(entity.GetWidth(), 33);
    entity.SetScale(2);
    EXPECT_FLOAT_EQ(entity.GetWidth(), 66);
    EXPECT_FLOAT_EQ(entity.GetWidth("A"), 26);
    // The qualified call sets the base class's scale, which is separate from the text's own. The
    // text scale makes "A" 13 * 2 = 26 wide, and this one doubles that twice to 104.
    entity.CEntity::SetScale(2);
    EXPECT_FLOAT_EQ(entity.GetWidth("A"), 104) << "the screen scale counts twice";
    EXPECT_FLOAT_EQ(entity.GetHeight(), 30);
    entity.CEntity::SetScale(1);
    entity.SetScale(1);

    entity.SetText("AA AA\nAA");
    EXPECT_FLOAT_EQ(entity.GetTextHeight(), 30) << "without a box only line feeds make lines";
    entity.SetBorderSize(40, 100);
    EXPECT_FLOAT_EQ(entity.GetWidth(), 40) << "a box gives its width";
    // Two words need 26 + 5 + 26 = 57 and the box has 40, so each word takes a line: 3 * 15 = 45.
    // Spacing 2 then doubles it.
    entity.SetText("AA AA AA");
    EXPECT_FLOAT_EQ(entity.GetTextHeight(), 45);
    entity.SetSpacing(2);
    EXPECT_FLOAT_EQ(entity.GetTextHeight(), 90);
    EXPECT_FLOAT_EQ(entity.GetSpacing(), 2);
}

// The scale goes down in steps of 0.02 until the text fits, at most 31 times: 1 - 31 * 0.02 =
// 0.38. The comparison allows a small error because repeated float steps are not exact.
TEST_F(TextEntityTest, AutoScale)
{
    struct SCase
    {
        const char* what;
        float boxW, boxH;
        std::string text;
        float expected;
    };
    const std::vector<SCase> cases = {
        {"fits already", 100, 100, "AB", 1.0f},
        {"never fits: lowered 31 times", 1, 1, "AB AB AB", 1.0f - 0.62f},
        {"height 0: only the width", 30, 0, "AB", 0.90f}, // 33 * 0.92 > 30 > 33 * 0.90
        {"empty text is left alone", 1, 1, "", 1.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTextEntity e("auto");
        e.SetFont(fontName, false);
        e.SetBorderSize(c.boxW, c.boxH);
        e.SetText(c.text);
        e.SetAutoScale(true);
        EXPECT_NEAR(e.GetScale(), c.expected, 1e-4);
        EXPECT_EQ(Font()->GetScale(), 1.0f);
    }
}

// The font has no full stop, so the 8-wide '?' stands in: "AA. AA." takes 2 * 34 + 5 = 73, and a
// third sentence would go past 80.
TEST_F(TextEntityTest, ExplodeText)
{
    // One line holds two "AA." (73 of 80); the page holds one line more than 15 high.
    const std::vector<std::string> pages = entity.ExplodeText("AA. AA. AA.", 80, 15);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], "AA. AA.");

    // One sentence longer than a page: its first page, then the rest.
    const std::vector<std::string> long_ = entity.ExplodeText("AA AA AA AA.", 40, 15);
    // "AA" takes 26 and two of them with a blank 57, so no two words share a line of 40.
    EXPECT_EQ(long_, (std::vector<std::string>{"AA", "AA", "AA", "AA."}));

    // A word wider than the page still makes progress.
    const std::vector<std::string> wide = entity.ExplodeText("AAAAAAAA AAAAAAAA.", 20, 15);
    EXPECT_EQ(wide.size(), 2u);
}

} // namespace

#include "Corvane/Core/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace
{

// At scale 2 a page of 160 by 30 holds what 80 by 15 holds at scale 1, so the same two pages come
// out.
TEST_F(TextEntityTest, ScriptClassAndFactories)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString(
        "function TextProbe(font)\n"
        "  local t = CTextEntity('probe')\n"
        "  t:SetFont(font)\n"
        "  t:SetText('AB')\n"
        "  t:SetColor('0xFF00FF00')\n"
        "  t:SetScale(2)\n"
        "  local pages = t:ExplodeText('AA. AA. AA.', 160, 30)\n"
        "  TextProbeMade = CreateTextEntityWOLocalization(font, '100%s')\n"
        "  return t:GetText() .. ' ' .. t:GetWidth() .. ' ' .. t:GetWidth('A') .. ' ' .. #pages ..\n"
        "         ' ' .. TextProbeMade:GetText()\n"
        "end\n");
    EXPECT_EQ(scripts.CallFunction<std::string>("TextProbe", fontName), "AB 66 26 2 100%s");
    lua_State* L = scripts.GetLuaState();
    // The test deletes what the factory made, and the next line clears the global so that Lua
    // keeps no pointer to it. The collection frees the entity that the script constructed itself.
    delete luabind::object_cast<CTextEntity*>(luabind::globals(L)["TextProbeMade"]);
    scripts.RunString("TextProbeMade = nil; collectgarbage('collect')");
}

} // namespace

#include "Corvane/Graphics/Format_hgeFont.h"

namespace
{

// Scripts ask for the colour-tag font by the second argument of SetFont; a
// font file read plain stays plain under its name.
TEST_F(TextEntityTest, ScriptSetFontChoosesTheColourTagFont)
{
    // Needs a file name of its own: fontName was already read as a plain font in the constructor,
    // and asking for it again with true does not change that.
    const std::string tagged = EngineFont(kGlyphs, "tagged.fnt");
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    lua_State* L = scripts.GetLuaState();
    luabind::globals(L)["FontProbe"] = &entity;
    luabind::globals(L)["FontProbeName"] = tagged;
    scripts.RunString("FontProbe:SetFont(FontProbeName, true)");
    EXPECT_NE(dynamic_cast<CFormat_hgeFont*>(entity.GetFont()), nullptr);
    luabind::globals(L)["FontProbeName"] = fontName;
    scripts.RunString("FontProbe:SetFont(FontProbeName, true)");
    // The cast below gives null for a missing font too, so that case has to be ruled out first.
    ASSERT_NE(entity.GetFont(), nullptr);
    EXPECT_EQ(dynamic_cast<CFormat_hgeFont*>(entity.GetFont()), nullptr);
    scripts.RunString("FontProbe:SetFont(FontProbeName)");
    EXPECT_EQ(dynamic_cast<CFormat_hgeFont*>(entity.GetFont()), nullptr);
    // The entity dies with the fixture, so no global may go on pointing at it.
    scripts.RunString("FontProbe = nil FontProbeName = nil");
}

} // namespace
