/*
 * Checks the quads that hgeSprite draws, in two ways. The first fixture runs against a fake HGE
 * that records drawn quads in fake.quads, so its tests set up a sprite, render it and read back
 * the corners, texture coordinates, colours and blend mode. Textures there are only sizes given to
 * AddTexture. The second fixture starts the real renderer on a 64 x 48 screen, loads a PNG and a
 * DDS from a temporary folder, and reads pixels back while the scene opened in SetUp is still
 * open.
 */
#include "platform/helpers/hgeSprite.h"

#include "platform/gfx/ImageEncoder.h"
#include "tests/support/FakeHgeTest.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr float kPi = 3.14159265f;

struct Point
{
    float x, y;
};

class hgeSpriteTest : public testing_support::FakeHgeTest
{
protected:
    // Looks only at the quad drawn last, so call it straight after the render under test. The
    // tolerance absorbs the rounding of a float sine and cosine. A failed ASSERT here leaves this
    // helper, not the test that called it.
    void ExpectCorners(const std::vector<Point>& expected)
    {
        ASSERT_FALSE(fake.quads.empty());
        const hgeQuad& q = fake.quads.back();
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(q.v[i].x, expected[i].x, 1e-3f) << "vertex " << i;
            EXPECT_NEAR(q.v[i].y, expected[i].y, 1e-3f) << "vertex " << i;
        }
    }
    // Renders a copy, so the caller's sprite stays untouched, and the check also relies on copying
    // to keep the rectangle and the flips. Each call adds one quad to fake.quads.
    void ExpectUv(const hgeSprite& s, const std::vector<Point>& expected)
    {
        hgeSprite copy(s);
        copy.Render(0, 0);
        const hgeQuad& q = fake.quads.back();
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(q.v[i].tx, expected[i].x) << "vertex " << i;
            EXPECT_FLOAT_EQ(q.v[i].ty, expected[i].y) << "vertex " << i;
        }
    }
};

} // namespace

TEST_F(hgeSpriteTest, TextureCoordinatesFollowTheRectangleAndTheFlips)
{
    const HTEXTURE tex = fake.AddTexture(100, 50); // created as 128 x 64
    struct Case
    {
        bool flipX, flipY;
        std::vector<Point> uv; // vertices clockwise from the top left
    };
    // Coordinates are divided by the created size, not by the 100 x 50 asked for: 32 / 128 = 0.25
    // and (32 + 64) / 128 = 0.75 across, 16 / 64 = 0.25 and (16 + 32) / 64 = 0.75 down. A flip
    // swaps the coordinates between vertices.
    const Case cases[] = {
        {false, false, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
        {true, false, {{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
        {false, true, {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
        {true, true, {{0.75f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flip " << c.flipX << "," << c.flipY);
        hgeSprite s(tex, 32, 16, 64, 32);
        s.SetFlip(c.flipX, c.flipY);
        ExpectUv(s, c.uv);
        // A new rectangle keeps the flips.
        s.SetTextureRect(0, 0, 64, 32);
        // Coming back from another rectangle makes this a real change, so coordinates left over
        // from before can't pass the check.
        s.SetTextureRect(32, 16, 64, 32);
        ExpectUv(s, c.uv);
        // Flipping back restores the plain layout.
        s.SetFlip(false, false);
        ExpectUv(s, cases[0].uv);
    }
}

TEST_F(hgeSpriteTest, DrawnCornersForEachRenderForm)
{
    hgeSprite s(fake.AddTexture(64, 32), 0, 0, 64, 32);
    s.SetHotSpot(10, 5);

    // The hot spot lands on the given point: 100 - 10 = 90 and 100 - 5 = 95 for the top left, plus
    // 64 x 32 for the bottom right.
    s.Render(100, 100);
    ExpectCorners({{90, 95}, {154, 95}, {154, 127}, {90, 127}});

    struct Case
    {
        const char* name;
        float rot, hscale, vscale;
        std::vector<Point> corners; // drawn at (100, 100)
    };
    // Scaling and turning happen around the hot spot. With separate scales 2 and 3 the top left is
    // (100 - 20, 100 - 15) = (80, 85). In the quarter turn its offset (-10, -5) becomes (5, -10),
    // which gives (105, 90).
    const Case cases[] = {
        {"plain", 0, 1, 0, {{90, 95}, {154, 95}, {154, 127}, {90, 127}}},
        {"vertical scale 0 is the horizontal one", 0, 2, 0, {{80, 90}, {208, 90}, {208, 154}, {80, 154}}},
        {"separate scales", 0, 2, 3, {{80, 85}, {208, 85}, {208, 181}, {80, 181}}},
        // Quarter turn clockwise on screen (y grows downwards): (x, y) -> (-y, x).
        {"quarter turn", kPi / 2, 1, 0, {{105, 90}, {105, 154}, {73, 154}, {73, 90}}},
        {"half turn, scaled", kPi, 0.5f, 0, {{105, 102.5f}, {73, 102.5f}, {73, 86.5f}, {105, 86.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s.RenderEx(100, 100, c.rot, c.hscale, c.vscale);
        ExpectCorners(c.corners);
    }

    // The last two numbers are the opposite corner, not a size, and the hot spot set above doesn't
    // shift the quad.
    s.RenderStretch(1, 2, 30, 40);
    ExpectCorners({{1, 2}, {30, 2}, {30, 40}, {1, 40}});
    s.Render4V(1, 2, 3, 4, 5, 6, 7, 8);
    ExpectCorners({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    // One quad per call: one Render, five RenderEx, one RenderStretch and one Render4V.
    EXPECT_EQ(fake.quads.size(), 8u);
}

TEST_F(hgeSpriteTest, ColourZAndBlendPerVertex)
{
    const HTEXTURE tex = fake.AddTexture(16, 16);
    hgeSprite s(tex, 0, 0, 16, 16);
    s.Render(0, 0);
    for (const hgeVertex& v : fake.quads.back().v)
    {
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(v.z, 0.5f);
    }
    EXPECT_EQ(fake.quads.back().blend, BLEND_DEFAULT);
    EXPECT_EQ(fake.quads.back().tex, tex);

    // Without an index the call sets all four vertices, so it has to come before the call that
    // changes vertex 2 alone. SetZ follows the same pattern below.
    s.SetColor(0x11223344);
    s.SetColor(0xAABBCCDD, 2);
    s.SetColor(0x55555555, 4);  // not a vertex: ignored
    s.SetColor(0x55555555, -2); // likewise
    s.SetZ(0.25f);
    s.SetZ(1.0f, 3);
    s.SetBlendMode(BLEND_COLORADD | BLEND_ALPHAADD | BLEND_ZWRITE);
    s.Render(0, 0);
    const hgeQuad& q = fake.quads.back();
    EXPECT_EQ(q.v[0].col, 0x11223344u);
    EXPECT_EQ(q.v[1].col, 0x11223344u);
    EXPECT_EQ(q.v[2].col, 0xAABBCCDDu);
    EXPECT_EQ(q.v[3].col, 0x11223344u);
    EXPECT_FLOAT_EQ(q.v[0].z, 0.25f);
    EXPECT_FLOAT_EQ(q.v[3].z, 1.0f);
    // BLEND_ALPHAADD is missing from the expected value: it must leave no bit of its own in the
    // quad.
    EXPECT_EQ(q.blend, BLEND_COLORADD | BLEND_ZWRITE);
    EXPECT_EQ(s.GetColor(2), 0xAABBCCDDu);
    // Reading a vertex that doesn't exist gives zero.
    EXPECT_EQ(s.GetColor(9), 0u);
    EXPECT_FLOAT_EQ(s.GetZ(3), 1.0f);
    EXPECT_FLOAT_EQ(s.GetZ(-5), 0.0f);
}

TEST_F(hgeSpriteTest, HotSpotMirrorsOnlyWhenAsked)
{
    struct Case
    {
        bool flipX, flipY, hotSpot;
        float hotX, hotY;
    };
    // A mirrored hot spot is measured from the opposite edge: 64 - 10 = 54 across and 32 - 5 = 27
    // down. Without the third flag it stays at (10, 5).
    const Case cases[] = {
        {true, false, false, 10, 5}, {true, false, true, 54, 5},  {false, true, true, 10, 27},
        {true, true, true, 54, 27},  {false, false, true, 10, 5},
    };
    for (const Case& c : cases)
    {
        hgeSprite s(0, 0, 0, 64, 32);
        s.SetHotSpot(10, 5);
        s.SetFlip(c.flipX, c.flipY, c.hotSpot);
        float x, y;
        s.GetHotSpot(&x, &y);
        EXPECT_FLOAT_EQ(x, c.hotX);
        EXPECT_FLOAT_EQ(y, c.hotY);
        // Unflipping gives the hot spot back.
        s.SetFlip(false, false, c.hotSpot);
        s.GetHotSpot(&x, &y);
        EXPECT_FLOAT_EQ(x, 10);
        EXPECT_FLOAT_EQ(y, 5);
    }
}

TEST_F(hgeSpriteTest, BoundingBoxes)
{
    hgeSprite s(0, 0, 0, 40, 20);
    s.SetHotSpot(20, 10);
    hgeRect r;
    s.GetBoundingBox(100, 50, &r);
    EXPECT_FALSE(r.IsClean());
    EXPECT_FLOAT_EQ(r.x1, 80);
    EXPECT_FLOAT_EQ(r.y1, 40);
    EXPECT_FLOAT_EQ(r.x2, 120);
    EXPECT_FLOAT_EQ(r.y2, 60);

    // Offsets of 40 across and 10 down change places in the turn, so x spans 100 ± 10 and y spans
    // 50 ± 40.
    s.GetBoundingBoxEx(100, 50, kPi / 2, 2, 1, &r); // 80 x 20 around the hot spot, turned upright
    EXPECT_NEAR(r.x1, 90, 1e-3f);
    EXPECT_NEAR(r.x2, 110, 1e-3f);
    EXPECT_NEAR(r.y1, 10, 1e-3f);
    EXPECT_NEAR(r.y2, 90, 1e-3f);
}

TEST_F(hgeSpriteTest, CopiesAndTextureChanges)
{
    const HTEXTURE small = fake.AddTexture(64, 64), large = fake.AddTexture(256, 128);
    hgeSprite s(small, 16, 16, 32, 32);
    s.SetColor(0x80FF0000);
    s.SetHotSpot(3, 4);

    hgeSprite copy(s);
    hgeSprite assigned(0, 0, 0, 1, 1);
    assigned = copy;
    copy.Render(50, 50);
    assigned.Render(50, 50);
    ASSERT_EQ(fake.quads.size(), 2u);
    // Comparing the bytes covers position, depth, colour and texture coordinates at once, which
    // works because both sprites were drawn at the same point.
    EXPECT_EQ(std::memcmp(fake.quads[0].v, fake.quads[1].v, sizeof(fake.quads[0].v)), 0);
    EXPECT_EQ(fake.quads[0].tex, fake.quads[1].tex);
    EXPECT_EQ(fake.quads[0].blend, fake.quads[1].blend);

    // The same texture pixels stay under the quad on a texture of another size.
    s.SetTexture(large);
    s.Render(0, 0);
    const hgeQuad& q = fake.quads.back();
    EXPECT_EQ(q.tex, large);
    // Multiplying by the new texture's size turns coordinates back into pixels: 16 is the left
    // edge, and 16 + 32 = 48 the bottom one.
    EXPECT_FLOAT_EQ(q.v[0].tx * 256, 16);
    EXPECT_FLOAT_EQ(q.v[2].ty * 128, 48);
    float x, y, w, h;
    s.GetTextureRect(&x, &y, &w, &h);
    EXPECT_FLOAT_EQ(x, 16);
    EXPECT_FLOAT_EQ(w, 32);

    // Without a texture the coordinates are texture pixels of a 1 x 1 texture.
    s.SetTexture(0);
    s.Render(0, 0);
    EXPECT_EQ(fake.quads.back().tex, 0u);
    EXPECT_FLOAT_EQ(fake.quads.back().v[0].tx, 16);
}

namespace
{

// Sprites over pictures loaded from files, drawn by the real renderer and read back.
class hgeSpriteDrawTest : public ::testing::Test
{
protected:
    // The states are set before System_Initiate. Filtering is off so that enlarged pictures keep
    // pure colours for the exact comparisons. The scene stays open for the test body, and TearDown
    // ends it.
    void SetUp() override
    {
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_SCREENWIDTH, 64);
        hge->System_SetState(HGE_SCREENHEIGHT, 48);
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_TEXTUREFILTER, false);
        ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
        ASSERT_TRUE(hge->Gfx_BeginScene());
        hge->Gfx_Clear(0xFF000000);
    }
    void TearDown() override
    {
        hge->Gfx_EndScene();
        hge->System_Shutdown();
        hge->Release();
    }
    // Drops the alpha byte, so probes compare RGB only.
    DWORD Pixel(int x, int y)
    {
        DWORD p = 0;
        EXPECT_TRUE(hge->Gfx_ReadPixels(x, y, 1, 1, &p));
        return p & 0xFFFFFF;
    }

    HGE* hge = nullptr;
    testing_support::TempFolder folder;
};

// Builds a DDS file in memory: 128 bytes of signature and header, then two DXT1 blocks of 8 bytes,
// each covering 4 x 4 pixels. Both end colours of a block are equal and its pixel indices are
// zero, so the block has one flat colour.
std::string DxtRedBlue8x4()
{
    std::string s = "DDS ";
    // Appends a 32-bit value with the lowest byte first, as DDS stores it: 124 becomes 7C 00 00
    // 00.
    const auto put = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    put(124);
    put(0x1007);
    put(4); // height
    put(8); // width
    for (int i = 0; i < 14; ++i)
        put(0);
    put(32);
    put(0x4);
    s += "DXT1";
    for (int i = 0; i < 5; ++i)
        put(0);
    put(0x1000);
    for (int i = 0; i < 4; ++i)
        put(0);
    put(0xF800F800); // red block
    put(0);
    put(0x001F001F); // blue block
    put(0);
    return s;
}

} // namespace

TEST_F(hgeSpriteDrawTest, DdsAndNonPowerOfTwoPicturesDrawWherePlaced)
{
    platform::gfx::DecodedImage picture; // 6 x 3: red on the left half, blue on the right
    picture.width = 6;
    picture.height = 3;
    // i % 6 is the column, so columns 0 to 2 are red in each of the three rows.
    for (int i = 0; i < 18; ++i)
        picture.argb.push_back(i % 6 < 3 ? 0xFFFF0000 : 0xFF0000FF);
    std::string png, error;
    ASSERT_TRUE(platform::gfx::EncodeImage(picture, platform::gfx::ImageFileType::Png, png, error)) << error;
    const HTEXTURE pngTex = hge->Texture_Load(folder.Write("half.png", png).c_str());
    const HTEXTURE ddsTex = hge->Texture_Load(folder.Write("half.dds", DxtRedBlue8x4()).c_str());
    ASSERT_NE(pngTex, 0u);
    ASSERT_NE(ddsTex, 0u);
    // With true the width is the picture's own; without it, that of the texture created for it,
    // here rounded up from 6 to 8.
    EXPECT_EQ(hge->Texture_GetWidth(pngTex, true), 6);
    EXPECT_EQ(hge->Texture_GetWidth(pngTex), 8);

    hgeSprite png4x(pngTex, 0, 0, 6, 3);
    png4x.RenderStretch(0, 0, 24, 12);
    hgeSprite flipped(png4x);
    flipped.SetFlip(true, false);
    flipped.RenderStretch(0, 12, 24, 24);
    hgeSprite dds(ddsTex, 0, 0, 8, 4);
    dds.SetHotSpot(4, 2);
    dds.RenderEx(48, 36, 0, 2); // 16 x 8 around (48, 36)

    struct Probe
    {
        int x, y;
        DWORD rgb;
    };
    // The colours meet at x = 12 in the PNG and at x = 48 in the DDS, which covers x 40 to 56 and
    // y 32 to 40. The black probes lie just outside the pictures, on the cleared background.
    const Probe probes[] = {
        {2, 6, 0xFF0000},   {21, 6, 0x0000FF},  {30, 6, 0x000000},  // the PNG, four times its size
        {2, 18, 0x0000FF},  {21, 18, 0xFF0000},                     // mirrored
        {42, 34, 0xFF0000}, {54, 38, 0x0000FF}, {48, 30, 0x000000}, // the DDS, twice its size
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(p.x, p.y), p.rgb) << p.x << "," << p.y;
}
