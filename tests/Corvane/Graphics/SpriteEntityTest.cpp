#include "Corvane/Graphics/SpriteEntity.h"

#include "platform/helpers/hgeSprite.h"
#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

using OrvexFramework::CSpriteEntity;
using testing_support::FakeHge;

namespace
{

class SpriteEntityTest : public ::testing::Test
{
protected:
    void SetUp() override { hgeOverrideForTesting(&hge); }
    void TearDown() override { hgeOverrideForTesting(nullptr); }
    FakeHge hge;
};

TEST_F(SpriteEntityTest, OpacityFadesTheDrawColourForOneDraw)
{
    struct Case
    {
        DWORD draw;
        float opacity;
        DWORD drawn;
    };
    const Case cases[] = {
        {0xFF102030, 0.5f, 0x7F102030}, // trunc(255 * 0.5) = 127
        {0x80FFFFFF, 1.0f, 0x80FFFFFF},
        {0xFFFFFFFF, 0.0f, 0x00FFFFFF},
        {0xFFFFFFFF, 2.0f, 0xFFFFFFFF}, // kept within a byte
    };
    for (const Case& c : cases)
    {
        hge.quads.clear();
        CSpriteEntity e;
        hgeSprite shared(0, 0, 0, 4, 4);
        e.SetSprite(&shared);
        e.SetDrawColor(c.draw);
        e.SetRestColor(0xFF00FF00);
        e.SetOpacity(c.opacity);
        e.Render();
        ASSERT_EQ(hge.quads.size(), 1u);
        for (const hgeVertex& v : hge.quads[0].v)
            EXPECT_EQ(v.col, c.drawn) << std::hex << c.draw << " " << c.opacity;
        EXPECT_EQ(shared.GetColor(3), 0xFF00FF00u);
        EXPECT_FALSE(e.OwnsSprite());
    }
}

TEST_F(SpriteEntityTest, DrawsAtTheScreenTransform)
{
    CSpriteEntity e;
    e.SetSprite(HTEXTURE(0), 0, 0, 10, 10); // owned, hot spot at the corner
    e.SetXY(50, 60);
    e.SetScaleX(2);
    e.SetScaleY(3);
    e.Render();
    ASSERT_EQ(hge.quads.size(), 1u);
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 50);
    EXPECT_FLOAT_EQ(hge.quads[0].v[2].x, 70);
    EXPECT_FLOAT_EQ(hge.quads[0].v[2].y, 90);
    EXPECT_TRUE(e.OwnsSprite());
}

TEST_F(SpriteEntityTest, ReplacementForms)
{
    CSpriteEntity e;
    EXPECT_FALSE(e.IsActive()); // sprite entities get no update
    e.Render();
    EXPECT_TRUE(hge.quads.empty()); // no sprite: nothing

    hgeSprite source(0, 0, 0, 8, 8);
    source.SetColor(0x11223344);
    e.SetSprite(source); // an owned copy takes vertex 0's colour
    EXPECT_TRUE(e.OwnsSprite());
    EXPECT_NE(e.GetSprite(), &source);
    EXPECT_EQ(e.GetDrawColor(), 0x11223344u);
    EXPECT_EQ(e.GetRestColor(), 0x11223344u);
    e.SetSprite(*e.GetSprite()); // a copy of its own sprite replaces it safely
    EXPECT_EQ(e.GetSprite()->GetWidth(), 8.0f);

    e.SetSprite(std::string()); // empty name: untextured 1 x 1, hot spot at the corner
    ASSERT_NE(e.GetSprite(), nullptr);
    EXPECT_EQ(e.GetSprite()->GetTexture(), 0u);
    EXPECT_EQ(e.GetSprite()->GetWidth(), 1.0f);
    EXPECT_EQ(e.GetDrawColor(), 0xFFFFFFFFu);

    e.SetSprite(std::string(), 0, 0, 6, 4); // empty name over a rectangle: hot spot at its centre
    float hx, hy;
    e.GetSprite()->GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 3.0f);
    EXPECT_EQ(hy, 2.0f);
}

} // namespace
