/*
 * Checks how a list box derives its line height from a font and in which order it draws its rows
 * and selection. The fixture writes two fonts and a resource script to files, and an engine holds
 * the resource manager that reads them for the lists built in the tests.
 */
#include "Corvane/GUI/ListboxEntity.h"

#include "Corvane/Graphics/hgeFont.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/helpers/hgeResourceManager.h"
#include "tests/support/FontTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using OrvexFramework::CListboxEntity;

// An engine whose resource script holds the fonts "Main" (20 high) and
// "Small" (10 high).
class ListboxEntityTest : public testing_support::FontTest
{
protected:
    ListboxEntityTest()
    {
        const std::string main = EngineFont("Char=41,0,0,10,20,0,0\n", "main.fnt");
        const std::string small = EngineFont("Char=41,0,0,10,10,0,0\n", "small.fnt");
        const std::string script = Write("main.res", "Font Main\n{\n filename=" + main +
                                                         "\n}\n"
                                                         "Font Small\n{\n filename=" +
                                                         small + "\n}\n");
        // Installed before the resource manager exists, so that the script's Font blocks can be
        // built when a list asks for one.
        hgeFont::InstallResourceFactory();
        engine = std::make_unique<OrvexFramework::CEngine>();
        engine->resourceManager = new hgeResourceManager(script.c_str());
    }
    ~ListboxEntityTest() override
    {
        // The engine goes while the factory is still installed. The factory is a static setting
        // and would otherwise carry over into later tests.
        engine.reset();
        hgeResourceManager::SetFontFactory(nullptr, nullptr);
    }

    std::unique_ptr<OrvexFramework::CEngine> engine;
};

TEST_F(ListboxEntityTest, TheLineHeightFollowsTheResourceScriptsFont)
{
    CListboxEntity list("names", nullptr);
    EXPECT_FLOAT_EQ(list.GetLineHeight(), 20 * 0.5f + 15); // from "Main"
    list.SetFont("Small");
    EXPECT_EQ(list.GetFontName(), "Small");
    EXPECT_FLOAT_EQ(list.GetLineHeight(), 10 * 0.5f + 15);
    list.SetFont("Missing"); // the height stays
    EXPECT_FLOAT_EQ(list.GetLineHeight(), 10 * 0.5f + 15);
    list.SetLineHeight(12);
    EXPECT_FLOAT_EQ(list.GetLineHeight(), 12);
}

// The box reaches from y = 50 to 150, so row 1 and its selection cover 80 to 110. Both items are
// named "A" because the fonts define only that glyph.
TEST_F(ListboxEntityTest, ThePlainDrawingShowsTheSelectionUnderTheRows)
{
    CListboxEntity list("names", nullptr);
    list.SetXY(100, 100);
    list.SetRectSize(100, 100);
    list.SetLineHeight(30);
    list.AddItem("A", 1);
    list.AddItem("A", 2);
    list.SetSelectedPos(1);
    list.SetSelectionColour(0x80102030);
    fake.TakeQuads();
    list.Render();
    const std::vector<hgeQuad> quads = fake.TakeQuads();
    ASSERT_EQ(quads.size(), 3u); // row 0, the selection, row 1
    EXPECT_EQ(quads[1].v[0].col, 0x80102030u);
    EXPECT_FLOAT_EQ(quads[1].v[0].y, 50 + 30);
    EXPECT_FLOAT_EQ(quads[1].v[2].y, 50 + 60);
}

} // namespace
