// The renderer through the platform interface: known quads drawn, pixels read back.
#include "hge/HgePlatform.h"
#include "os/SystemInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using platform::hge::HgePlatform;

namespace
{

constexpr int kW = 64, kH = 48;

int Channel(DWORD c, int shift)
{
    return int((c >> shift) & 0xFF);
}

class GlRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hge = static_cast<HgePlatform*>(hgeCreate(HGE_VERSION));
        hge->System_SetState(HGE_SCREENWIDTH, kW);
        hge->System_SetState(HGE_SCREENHEIGHT, kH);
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_TEXTUREFILTER, false);
        ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
        ASSERT_TRUE(hge->Gfx_BeginScene());
    }
    void TearDown() override
    {
        hge->Gfx_EndScene();
        hge->System_Shutdown();
        hge->Release();
    }

    static hgeQuad Quad(float x, float y, float w, float h, DWORD color, int blend = BLEND_DEFAULT,
                        HTEXTURE tex = 0, float u1 = 0, float v1 = 0, float u2 = 1, float v2 = 1)
    {
        hgeQuad q{};
        const float xs[4] = {x, x + w, x + w, x};
        const float ys[4] = {y, y, y + h, y + h};
        const float us[4] = {u1, u2, u2, u1};
        const float vs[4] = {v1, v1, v2, v2};
        for (int i = 0; i < 4; ++i)
            q.v[i] = hgeVertex{xs[i], ys[i], 0.5f, color, us[i], vs[i], 0, 0};
        q.tex = tex;
        q.blend = blend;
        return q;
    }

    DWORD Pixel(int x, int y)
    {
        DWORD p = 0;
        EXPECT_TRUE(hge->Gfx_ReadPixels(x, y, 1, 1, &p));
        return p;
    }

    void ExpectColor(int x, int y, int r, int g, int b, int tolerance = 2)
    {
        const DWORD p = Pixel(x, y);
        EXPECT_NEAR(Channel(p, 16), r, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(Channel(p, 8), g, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(Channel(p, 0), b, tolerance) << "blue at " << x << "," << y;
    }

    HTEXTURE SolidTexture(int w, int h, DWORD color)
    {
        const HTEXTURE tex = hge->Texture_Create(w, h);
        DWORD* p = hge->Texture_Lock(tex, false);
        for (int i = 0; i < hge->Texture_GetWidth(tex) * hge->Texture_GetHeight(tex); ++i)
            p[i] = color;
        hge->Texture_Unlock(tex);
        return tex;
    }

    HgePlatform* hge = nullptr;
};

TEST_F(GlRendererTest, ReportsWhatItRunsOnForTheMachineDescription)
{
    const std::string text = platform::os::GraphicsDescription();
    EXPECT_NE(text.find(", GL Driver: "), std::string::npos) << text;
    EXPECT_NE(text.find(", MaxSimultaneousTextures: "), std::string::npos) << text;
}

TEST_F(GlRendererTest, BlendModesMixAsTheBitsSay)
{
    struct Case
    {
        const char* what;
        DWORD background;
        DWORD vertex;
        DWORD texel; // 0: untextured
        int blend;
        int r, g, b;
    };
    const Case cases[] = {
        {"opaque", 0xFF000000, 0xFF204060, 0, BLEND_DEFAULT, 0x20, 0x40, 0x60},
        {"alpha blend", 0xFF0000FF, 0x80FF0000, 0, BLEND_DEFAULT, 128, 0, 127},
        {"alpha add", 0xFF640000, 0xFF643200, 0, BLEND_COLORMUL | BLEND_ALPHAADD, 200, 50, 0},
        {"half alpha add", 0xFF000000, 0x80FF0000, 0, BLEND_COLORMUL | BLEND_ALPHAADD, 128, 0, 0},
        {"colour multiply", 0xFF000000, 0xFF80FFFF, 0xFFC86432, BLEND_DEFAULT, 100, 100, 50},
        {"colour add", 0xFF000000, 0xFF201000, 0xFF404040, BLEND_COLORADD | BLEND_ALPHABLEND, 0x60, 0x50,
         0x40},
        {"colour add saturates", 0xFF000000, 0xFFF0F0F0, 0xFF404040, BLEND_COLORADD | BLEND_ALPHABLEND, 255,
         255, 255},
        {"untextured colour add keeps the vertex colour", 0xFF000000, 0xFF00000F, 0,
         BLEND_COLORADD | BLEND_ALPHABLEND, 0, 0, 15},
        {"texel alpha", 0xFF000000, 0xFFFFFFFF, 0x80FFFFFF, BLEND_DEFAULT, 128, 128, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        hge->Gfx_Clear(c.background);
        const HTEXTURE tex = c.texel ? SolidTexture(8, 8, c.texel) : 0;
        const hgeQuad q = Quad(8, 8, 16, 16, c.vertex, c.blend, tex);
        hge->Gfx_RenderQuad(&q);
        ExpectColor(16, 16, c.r, c.g, c.b);
        ExpectColor(2, 2, Channel(c.background, 16), Channel(c.background, 8), Channel(c.background, 0));
        if (tex)
            hge->Texture_Free(tex);
    }
}

TEST_F(GlRendererTest, ClippingKeepsDrawingInsideTheRectangle)
{
    hge->Gfx_Clear(0xFF000000);
    hge->Gfx_SetClipping(10, 12, 20, 8);
    const hgeQuad all = Quad(0, 0, kW, kH, 0xFFFFFFFF);
    hge->Gfx_RenderQuad(&all);
    ExpectColor(10, 12, 255, 255, 255);
    ExpectColor(29, 19, 255, 255, 255);
    ExpectColor(9, 12, 0, 0, 0);
    ExpectColor(30, 19, 0, 0, 0);
    ExpectColor(15, 20, 0, 0, 0);

    // Clipping also limits a clear; (0, 0, 0, 0) is the whole screen again.
    hge->Gfx_Clear(0xFFFF0000);
    ExpectColor(15, 15, 255, 0, 0);
    ExpectColor(40, 40, 0, 0, 0);
    hge->Gfx_SetClipping();
    hge->Gfx_Clear(0xFF00FF00);
    ExpectColor(40, 40, 0, 255, 0);

    // A rectangle partly off the screen is cut to it.
    hge->Gfx_SetClipping(-10, -10, 20, 20);
    hge->Gfx_Clear(0xFF0000FF);
    ExpectColor(9, 9, 0, 0, 255);
    ExpectColor(10, 10, 0, 255, 0);
}

TEST_F(GlRendererTest, TransformMovesScalesAndRotates)
{
    struct Case
    {
        const char* what;
        float x, y, dx, dy, rot, hs, vs;
        int paintedX, paintedY; // a pixel the 4x4 quad at (10, 10) lands on
        int emptyX, emptyY;     // where it was without the transform
    };
    const Case cases[] = {
        {"moved", 0, 0, 20, 5, 0, 1, 1, 32, 17, 11, 11},
        {"scaled about (10, 10)", 10, 10, 0, 0, 0, 4, 4, 23, 23, 40, 40},
        // A quarter turn about (10, 10): the quad at x 10..14 goes to y 6..10.
        {"rotated", 10, 10, 0, 0, float(M_PI / 2), 1, 1, 11, 7, 12, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        hge->Gfx_Clear(0xFF000000);
        hge->Gfx_SetTransform(c.x, c.y, c.dx, c.dy, c.rot, c.hs, c.vs);
        const hgeQuad q = Quad(10, 10, 4, 4, 0xFFFFFFFF);
        hge->Gfx_RenderQuad(&q);
        hge->Gfx_SetTransform();
        ExpectColor(c.paintedX, c.paintedY, 255, 255, 255);
        ExpectColor(c.emptyX, c.emptyY, 0, 0, 0);
    }
}

TEST_F(GlRendererTest, LinesAndTriples)
{
    hge->Gfx_Clear(0xFF000000);
    hge->Gfx_RenderLine(0, 5.5f, kW, 5.5f, 0xFFFF0000);
    hgeTriple t{};
    t.v[0] = hgeVertex{30, 20, 0.5f, 0xFF00FF00, 0, 0, 0, 0};
    t.v[1] = hgeVertex{50, 20, 0.5f, 0xFF00FF00, 0, 0, 0, 0};
    t.v[2] = hgeVertex{30, 40, 0.5f, 0xFF00FF00, 0, 0, 0, 0};
    t.blend = BLEND_DEFAULT;
    hge->Gfx_RenderTriple(&t);
    ExpectColor(20, 5, 255, 0, 0);
    ExpectColor(20, 8, 0, 0, 0);
    ExpectColor(33, 23, 0, 255, 0);
    ExpectColor(48, 38, 0, 0, 0);
}

TEST_F(GlRendererTest, OneDrawCallPerRunOfTextureAndBlend)
{
    const HTEXTURE a = SolidTexture(4, 4, 0xFFFFFFFF);
    const HTEXTURE b = SolidTexture(4, 4, 0xFF808080);
    hge->Gfx_EndScene();
    ASSERT_TRUE(hge->Gfx_BeginScene());
    for (int i = 0; i < 5000; ++i)
    {
        const hgeQuad q = Quad(float(i % 60), float(i % 40), 4, 4, 0xFFFFFFFF, BLEND_DEFAULT, a);
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_SetClipping();         // flushes
    EXPECT_EQ(hge->DrawCalls(), 2); // 5000 quads fill the batch once
    for (int i = 0; i < 10; ++i)
    {
        const hgeQuad q = Quad(0, 0, 4, 4, 0xFFFFFFFF, i < 5 ? BLEND_DEFAULT : BLEND_COLORADD, i % 2 ? a : b);
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_SetClipping();
    EXPECT_EQ(hge->DrawCalls(), 12);
    hge->Texture_Free(a);
    hge->Texture_Free(b);
}

} // namespace
