/*
 * Checks the helper functions that make, clone and shift animations and convert colours to and
 * from text, from C++ and from Lua. Textures come from a resource cache which counts its users, so
 * several tests follow that count to see that an animation holds its texture and gives it back.
 * The fixture installs the fake engine and its own cache, and writes the one picture file that the
 * tests load.
 */
#include "Corvane/Graphics/Animation.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ColorText.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using testing_support::FakeHge;
using testing_support::TempFolder;

namespace
{

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&hge);
        CResourceManager::SetInstanceForTesting(&cache);
        // The picture is smaller than the texture made for it, so the tests can tell which of the
        // two sizes a function uses.
        hge.anyPicture = FakeHge::MakePicture(100, 60); // created 128 x 64
        folder.Write("pic.png");
    }
    void TearDown() override
    {
        // Both global pointers are cleared while the cache and the fake engine still exist. The
        // cache is declared after the engine it uses and is therefore destroyed before it.
        CResourceManager::SetInstanceForTesting(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    FakeHge hge;
    TempFolder folder;
    CResourceManager cache{&hge};
};

TEST_F(AnimationTest, WholePictureUsesThePicturesOwnSize)
{
    std::unique_ptr<CAnimation> a(CreateAnimationByTextureName(folder.Path() + "/pic.png"));
    EXPECT_EQ(a->GetWidth(), 100.0f);
    EXPECT_EQ(a->GetHeight(), 60.0f);
    float hx, hy;
    a->GetHotSpot(&hx, &hy);
    // The hot spot is set to the middle of the picture: 100 / 2 and 60 / 2.
    EXPECT_EQ(hx, 50.0f);
    EXPECT_EQ(hy, 30.0f);
    EXPECT_EQ(a->GetFrames(), 1);
    EXPECT_EQ(cache.GetRefCount(folder.Path() + "/pic.png"), 1); // the animation keeps it
    // The animation held the last reference, so deleting it also empties the cache.
    a.reset();
    EXPECT_EQ(cache.GetCachedCount(), 0u);
}

TEST_F(AnimationTest, MissingTextureGivesAnEmptyAnimation)
{
    std::unique_ptr<CAnimation> a(CreateAnimationByTextureName(folder.Path() + "/none.png"));
    // A missing file still gives an animation object, with texture 0 and no size, rather than a
    // null pointer.
    EXPECT_EQ(a->GetTexture(), 0u);
    EXPECT_EQ(a->GetWidth(), 0.0f);
    ChangeTextureRect(a.get(), 5, 5); // nothing to wrap around: nothing happens
}

TEST_F(AnimationTest, CloneCoversTheWholeTexture)
{
    CAnimation four(cache.GetTexture(folder.Path() + "/pic.png"), 4, 10.0f, 0, 0, 25, 30);
    four.SetColor(0x11111111);
    std::unique_ptr<CAnimation> clone(CloneAnimation(&four));
    // The clone shares the texture and takes nothing else from its source: one frame instead of
    // four, the full width instead of 25 and white instead of the colour set above. The shared
    // texture now has two users.
    EXPECT_EQ(clone->GetFrames(), 1);
    EXPECT_EQ(clone->GetWidth(), 100.0f);
    EXPECT_EQ(clone->GetColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(clone->GetTexture(), four.GetTexture());
    EXPECT_EQ(cache.GetRefCount(folder.Path() + "/pic.png"), 2);
    EXPECT_EQ(CloneAnimation(nullptr), nullptr);
}

TEST_F(AnimationTest, ChangeTextureRectWrapsAroundThePicture)
{
    struct Case
    {
        float x, dx, dy, expectedX, expectedY;
    };
    // Positions wrap at the picture's 100 x 60, not at the texture's 128 x 64: 5 - 10 = -5 becomes
    // 95, 95 + 10 becomes 5, and -70 becomes 50 after two heights are added. Shifts of 200 and 120
    // are whole multiples and end at 0.
    const Case cases[] = {{5, -10, 0, 95, 0}, {5, 10, 0, 15, 0}, {95, 10, -70, 5, 50}, {0, 200, 120, 0, 0}};
    for (const Case& c : cases)
    {
        CAnimation a(cache.GetTexture(folder.Path() + "/pic.png"), 1, 1.0f, c.x, 0, 10, 10);
        ChangeTextureRect(&a, c.dx, c.dy);
        float x, y, w, h;
        a.GetTextureRect(&x, &y, &w, &h);
        EXPECT_FLOAT_EQ(x, c.expectedX) << c.x << " + " << c.dx;
        EXPECT_FLOAT_EQ(y, c.expectedY);
        EXPECT_EQ(w, 10.0f);
    }
}

TEST_F(AnimationTest, ColourTexts)
{
    struct Case
    {
        const char* text;
        DWORD value;
    };
    // Text with 0x is read as hexadecimal in either letter case, other numbers as decimal. Text
    // that is no number gives opaque white.
    const Case cases[] = {{"0xFF00FF00", 0xFF00FF00}, {"0x80abcdef", 0x80ABCDEF}, {"255", 255},
                          {"4294967295", 0xFFFFFFFF}, {"-1", 0xFFFFFFFF},         {"green", 0xFFFFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorString(c.text), c.value) << c.text;
    EXPECT_EQ(ColorToString(ParseColorString("0x0A0b0C0d")), "0x0A0B0C0D");

    hgeSprite sprite(0, 0, 0, 1, 1);
    SetSpriteColor(&sprite, "0xFF123456");
    EXPECT_EQ(GetSpriteColorStr(&sprite), "0xFF123456");
    EXPECT_EQ(GetSpriteVertexColor(&sprite, 3), 0xFF123456u);
    EXPECT_EQ(GetSpriteVertexColor(&sprite, 4), 0u); // outside 0..3
    EXPECT_EQ(GetSpriteVertexColor(&sprite, -1), 0u);
    // A null sprite is accepted: setting does nothing and reading gives zero.
    SetSpriteColor(nullptr, "0x1");
    EXPECT_EQ(GetSpriteColorStr(nullptr), "0x00000000");
}

} // namespace

namespace
{

TEST_F(AnimationTest, ScriptClassesAndFunctions)
{
    CScriptManager& scripts = CScriptManager::GetInstance();
    scripts.RunString(
        "function AnimationProbe(path)\n"
        "  local a = CreateAnimationByTextureName(path)\n"
        "  a:SetColor('0xFF00FF00')\n"
        "  a:SetFrames(3)\n"
        "  a:SetFrame(4)\n"
        "  local b = CloneAnimation(a)\n"
        "  ProbeA, ProbeB = a, b\n"
        "  return a:GetColorStr() .. ' ' .. a:GetColor(2) .. ' ' .. a:GetColor(9) .. ' ' ..\n"
        "         a:GetWidth() .. ' ' .. a:GetHotX() .. ' ' .. a:GetFrame() .. ' ' .. b:GetFrames()\n"
        "end\n");
    // The parts in order: the colour as text, the same colour as a number for corner 2, 0 for
    // corner 9 which does not exist, width 100, hot spot 50, frame 4 wrapped to 1 of 3, and the
    // clone's single frame.
    EXPECT_EQ(scripts.CallFunction<std::string>("AnimationProbe", folder.Path() + "/pic.png"),
              "0xFF00FF00 4278255360 0 100 50 1 1");
    // Scripts do not own what these functions make; whoever takes them over deletes them.
    lua_State* L = scripts.GetLuaState();
    delete luabind::object_cast<CAnimation*>(luabind::globals(L)["ProbeA"]);
    delete luabind::object_cast<CAnimation*>(luabind::globals(L)["ProbeB"]);
    // Clears the globals so that Lua keeps no reference to the deleted objects.
    scripts.RunString("ProbeA, ProbeB = nil, nil");
    EXPECT_EQ(cache.GetCachedCount(), 0u);
}

} // namespace
