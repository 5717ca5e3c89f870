// The renderer through the platform interface: known quads drawn, pixels read back.
#include "platform/hge/HgePlatform.h"

#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Path.h"
#include "platform/os/SystemInfo.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using platform::hge::HgePlatform;

namespace
{

// The size of the screen SetUp opens. Literal pixel positions in the tests must stay inside it.
constexpr int kW = 64, kH = 48;

// A DDS file of 8 x 4 pixels in DXT1: the left block red, the right block blue.
std::string DxtFile()
{
    std::string bytes = "DDS ";
    // Appends the low byte first whatever the host's byte order, as DDS requires.
    auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char((v >> (8 * i)) & 0xFF);
    };
    u32(124); // header size
    u32(0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);
    u32(4);  // height
    u32(8);  // width
    // Two blocks of 8 bytes each: 8 x 4 pixels are two 4 x 4 blocks side by side.
    u32(16); // linear size
    u32(0);  // depth
    u32(0);  // mip maps
    // Eleven reserved words. With them the header comes to 31 words, the 124 bytes stated at its
    // start.
    for (int i = 0; i < 11; ++i)
        u32(0);
    u32(32);  // pixel format size
    u32(0x4); // four-character code
    u32(uint32_t('D') | uint32_t('X') << 8 | uint32_t('T') << 16 | uint32_t('1') << 24);
    // Bit count and four colour masks, which mean nothing when a four-character code is given.
    for (int i = 0; i < 5; ++i)
        u32(0);
    u32(0x1000); // caps
    for (int i = 0; i < 4; ++i)
        u32(0);
    auto block = [&](uint16_t color)
    {
        bytes += char(color & 0xFF);
        bytes += char(color >> 8);
        bytes += std::string(2, '\0'); // second colour black: four-colour mode
        bytes += std::string(4, '\0'); // every texel the first colour
    };
    // In 5:6:5 layout these are all five red bits, then all five blue bits. Both are greater than
    // the zero second colour, which is what selects the opaque four-colour mode.
    block(0xF800);
    block(0x001F);
    return bytes;
}

std::string TempDir()
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal. The test that asks for the folder removes it at its end.
    char tmpl[] = "/tmp/velmora-gl-XXXXXX";
    return mkdtemp(tmpl);
}

// A 20 x 12 PNG: left half red, right half green, written with the platform's encoder.
std::string WritePng(const std::string& dir)
{
    platform::gfx::DecodedImage image;
    image.width = 20;
    image.height = 12;
    // Pixels are stored row by row from the top, so y has to be the outer loop.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            image.argb.push_back(x < 10 ? 0xFFFF0000 : 0xFF00FF00);
    std::string bytes, error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(platform::gfx::EncodeImage(image, platform::gfx::ImageFileType::Png, bytes, error)) << error;
    const std::string path = dir + "/picture.png";
    EXPECT_TRUE(platform::os::WriteFileAtomic(path, bytes));
    return path;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

int Channel(DWORD c, int shift)
{
    return int((c >> shift) & 0xFF);
}

// Opens a small window and a scene before each test and closes both after it. Tests that count
// draw calls or need a frame boundary end that scene and begin another, so a scene is open again
// when TearDown ends it.
class GlRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cast reaches the concrete class, through which tests read DrawCalls.
        hge = static_cast<HgePlatform*>(hgeCreate(HGE_VERSION));
        hge->System_SetState(HGE_SCREENWIDTH, kW);
        hge->System_SetState(HGE_SCREENHEIGHT, kH);
        hge->System_SetState(HGE_WINDOWED, true);
        // Without filtering, colours next to a texel edge stay unmixed, so the tests can expect
        // pure red or blue close to it.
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

    // Builds a quad from its top left corner and size, with corners running clockwise. Right and
    // bottom edges are exclusive: Quad(8, 8, 16, 16) covers pixels 8 to 23 both ways. One colour
    // on all four corners keeps it constant across the quad.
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

    // Tests call this straight after drawing, so reading pixels has to bring queued quads to the
    // screen first. A failed read gives 0, which looks like black.
    DWORD Pixel(int x, int y)
    {
        DWORD p = 0;
        EXPECT_TRUE(hge->Gfx_ReadPixels(x, y, 1, 1, &p));
        return p;
    }

    // The default tolerance absorbs rounding in blending and in the frame buffer. Alpha is not
    // compared.
    void ExpectColor(int x, int y, int r, int g, int b, int tolerance = 2)
    {
        const DWORD p = Pixel(x, y);
        EXPECT_NEAR(Channel(p, 16), r, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(Channel(p, 8), g, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(Channel(p, 0), b, tolerance) << "blue at " << x << "," << y;
    }

    // Fills the stored size, which can exceed the size asked for because sides grow to powers of
    // two. Padding therefore has the same colour as the rest.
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
    // Read after SetUp has started the renderer, so the driver's details can be in the text.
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
    // The expected values follow from the bits. Alpha 0x80 is 128/255, so red over blue gives 128
    // red and 127 blue. Adding gives 100 + 100 = 200 red. Multiplying 0x80 by 0xC8 gives 128 * 200
    // / 255, about 100. Colour add gives 0x20 + 0x40 = 0x60. Untextured colour add must bring in
    // no white texel, or the result would saturate to white.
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
        // Reading here also gets the quad drawn before its texture is freed.
        ExpectColor(16, 16, c.r, c.g, c.b);
        // (2, 2) lies outside the quad, which starts at 8, so it must still show the background.
        ExpectColor(2, 2, Channel(c.background, 16), Channel(c.background, 8), Channel(c.background, 0));
        if (tex)
            hge->Texture_Free(tex);
    }
}

TEST_F(GlRendererTest, ClippingKeepsDrawingInsideTheRectangle)
{
    hge->Gfx_Clear(0xFF000000);
    // x, y, width, height: columns 10 to 29 and rows 12 to 19. The probes below take the first and
    // last pixel inside, then the nearest ones beyond the left, right and bottom edges.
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
    // Cut to the screen, the rectangle leaves columns and rows 0 to 9. Moving its corner to 0
    // while keeping the size of 20 would turn (10, 10) blue.
    hge->Gfx_Clear(0xFF0000FF);
    ExpectColor(9, 9, 0, 0, 255);
    ExpectColor(10, 10, 0, 255, 0);
}

TEST_F(GlRendererTest, TransformMovesScalesAndRotates)
{
    struct Case
    {
        const char* what;
        // Centre of scaling and rotation, displacement, angle in radians, then horizontal and
        // vertical scale, in the order Gfx_SetTransform takes them.
        float x, y, dx, dy, rot, hs, vs;
        int paintedX, paintedY; // a pixel the 4x4 quad at (10, 10) lands on
        int emptyX, emptyY;     // where it was without the transform
    };
    // Moved by (20, 5) the quad covers x 30 to 33 and y 15 to 18. Scaled by 4 about its own corner
    // it covers 10 to 25, whereas scaling about the origin would start it at (40, 40), the pixel
    // that must stay empty. For the rotation, (11, 7) also settles the direction: a turn the other
    // way would put the quad at x 6 to 10.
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
        // Resetting before the pixels are read shows that a quad keeps the transform in force when
        // it was submitted.
        hge->Gfx_SetTransform();
        ExpectColor(c.paintedX, c.paintedY, 255, 255, 255);
        ExpectColor(c.emptyX, c.emptyY, 0, 0, 0);
    }
}

// A quad wholly off the logical screen covers no pixel and goes no further
// (no draw call); part of one on the screen, or one a transform brings onto
// it, is drawn.
TEST_F(GlRendererTest, QuadsOffTheScreenAreLeftOutUnlessTheyReachIt)
{
    // A fresh scene, so that the counts compared below belong to these quads alone.
    hge->Gfx_EndScene();
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(0xFF000000);
    // One quad beyond each side. The one at x = kW starts exactly on the right edge, so it touches
    // the screen without covering a pixel.
    for (const hgeQuad& q : {Quad(-20, 10, 4, 4, 0xFFFF0000), Quad(kW, 10, 4, 4, 0xFFFF0000),
                             Quad(10, -8, 4, 4, 0xFFFF0000), Quad(10, kH + 1, 4, 4, 0xFFFF0000)})
        hge->Gfx_RenderQuad(&q);
    hge->Gfx_SetClipping(); // flushes
    EXPECT_EQ(hge->DrawCalls(), 0);

    // Columns -2 to 1, so just columns 0 and 1 are visible.
    const hgeQuad edge = Quad(-2, 20, 4, 4, 0xFF00FF00);
    hge->Gfx_RenderQuad(&edge);
    // Shifted by 30, x -20 becomes 10, so the test for being off the screen has to use transformed
    // corners.
    hge->Gfx_SetTransform(0, 0, 30, 0, 0, 1, 1);
    const hgeQuad brought = Quad(-20, 10, 4, 4, 0xFF0000FF);
    hge->Gfx_RenderQuad(&brought);
    hge->Gfx_SetTransform();
    // Both quads share texture and blend mode but still take two calls, because changing the
    // transform ends the batch. The reset just above sends the second one.
    EXPECT_EQ(hge->DrawCalls(), 2);
    ExpectColor(1, 21, 0, 255, 0);
    ExpectColor(11, 11, 0, 0, 255);
    ExpectColor(30, 30, 0, 0, 0);
}

TEST_F(GlRendererTest, LinesAndTriples)
{
    hge->Gfx_Clear(0xFF000000);
    // y = 5.5 runs through the centres of pixel row 5, so no rounding decides which row is
    // painted.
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
    // This point is inside the triangle's bounding box but past its slanted edge, where x + y =
    // 70.
    ExpectColor(48, 38, 0, 0, 0);
}

TEST_F(GlRendererTest, OneDrawCallPerRunOfTextureAndBlend)
{
    const HTEXTURE a = SolidTexture(4, 4, 0xFFFFFFFF);
    const HTEXTURE b = SolidTexture(4, 4, 0xFF808080);
    // Begins a new scene once the textures exist, so the counts start with the quads below.
    hge->Gfx_EndScene();
    ASSERT_TRUE(hge->Gfx_BeginScene());
    // The remainders keep x at most 59 and y at most 39, so no quad is skipped for lying off the
    // screen. Two calls for 5000 quads mean that a batch holds fewer than 5000 but at least half
    // of them.
    for (int i = 0; i < 5000; ++i)
    {
        const hgeQuad q = Quad(float(i % 60), float(i % 40), 4, 4, 0xFFFFFFFF, BLEND_DEFAULT, a);
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_SetClipping();         // flushes
    EXPECT_EQ(hge->DrawCalls(), 2); // 5000 quads fill the batch once
    for (int i = 0; i < 10; ++i)
    {
        // The texture alternates on each quad, which makes ten runs of one quad. The blend change
        // at i = 5 falls on a texture change and adds none, so the count goes from 2 to 12.
        const hgeQuad q = Quad(0, 0, 4, 4, 0xFFFFFFFF, i < 5 ? BLEND_DEFAULT : BLEND_COLORADD, i % 2 ? a : b);
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_SetClipping();
    EXPECT_EQ(hge->DrawCalls(), 12);
    hge->Texture_Free(a);
    hge->Texture_Free(b);
}

// A frame of hundreds of draws, each with another texture (a hidden-object
// scene): once the frames are steady, the driver's memory for them is reused,
// not taken from the kernel afresh every frame. Counted in page faults, not
// timed. It runs where the program does, on an X server (see
// tests/CMakeLists.txt): SDL's offscreen driver presents without waiting for
// the frame to be drawn, so there the driver's memory grows from frame to
// frame and no frame is steady. The sanitizers' allocator keeps freed memory
// aside, so it is left out there.
TEST_F(GlRendererTest, SteadyFramesOfManyTexturesFaultInFewPages)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside";
#endif
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "x11")
        GTEST_SKIP() << "needs SDL's x11 video driver";
    std::vector<HTEXTURE> textures;
    for (int i = 0; i < 8; ++i)
        textures.push_back(SolidTexture(16, 16, 0xFF000000u | uint32_t(0x1F1F1F * (i + 1))));
    auto frame = [&]
    {
        hge->Gfx_EndScene();
        ASSERT_TRUE(hge->Gfx_BeginScene());
        hge->Gfx_Clear(0xFF000000);
        for (int i = 0; i < 300; ++i)
        {
            const hgeQuad q = Quad(float(i % 50), float(i % 36), 12, 12, 0xFFFFFFFF, BLEND_DEFAULT,
                                   textures[size_t(i) % textures.size()]);
            hge->Gfx_RenderQuad(&q);
        }
    };
    for (int i = 0; i < 30; ++i)
        frame();
    constexpr int kFrames = 100;
    const long before = MinorFaults();
    for (int i = 0; i < kFrames; ++i)
        frame();
    const long perFrame = (MinorFaults() - before) / kFrames;
    EXPECT_LE(perFrame, 100) << "minor page faults per frame of 300 draws";
    for (HTEXTURE t : textures)
        hge->Texture_Free(t);
}

TEST_F(GlRendererTest, NonPowerOfTwoPictureKeepsBothSizesAndDraws)
{
    const std::string dir = TempDir();
    const HTEXTURE tex = hge->Texture_Load(WritePng(dir).c_str());
    ASSERT_NE(tex, 0u) << hge->System_GetErrorMessage();
    // With true the picture's own size is returned, without it the stored one: 20 x 12 is kept in
    // a 32 x 16 texture.
    EXPECT_EQ(hge->Texture_GetWidth(tex, true), 20);
    EXPECT_EQ(hge->Texture_GetHeight(tex, true), 12);
    EXPECT_EQ(hge->Texture_GetWidth(tex), 32);
    EXPECT_EQ(hge->Texture_GetHeight(tex), 16);

    hge->Gfx_Clear(0xFF000000);
    // The picture fills the top left of the stored texture, so u ends at 20/32 = 0.625 and v at
    // 12/16 = 0.75. Coordinates up to 1 would stretch the padding into the quad.
    const hgeQuad q = Quad(0, 0, 20, 12, 0xFFFFFFFF, BLEND_DEFAULT, tex, 0, 0, 20.0f / 32, 12.0f / 16);
    hge->Gfx_RenderQuad(&q);
    ExpectColor(5, 5, 255, 0, 0);
    ExpectColor(15, 10, 0, 255, 0);
    ExpectColor(25, 5, 0, 0, 0);
    hge->Texture_Free(tex);
    std::system(("rm -rf " + dir).c_str());
}

TEST_F(GlRendererTest, DdsTextureFromFileAndFromMemory)
{
    const std::string bytes = DxtFile();
    const std::string dir = TempDir();
    ASSERT_TRUE(platform::os::WriteFileAtomic(dir + "/blocks.dds", bytes));
    const HTEXTURE fromFile = hge->Texture_Load((dir + "/blocks.dds").c_str());
    // Given a size, Texture_Load takes its first argument as the file's bytes instead of a path.
    const HTEXTURE fromMemory = hge->Texture_Load(bytes.data(), DWORD(bytes.size()));
    for (HTEXTURE tex : {fromFile, fromMemory})
    {
        ASSERT_NE(tex, 0u) << hge->System_GetErrorMessage();
        EXPECT_EQ(hge->Texture_GetWidth(tex, true), 8);
        EXPECT_EQ(hge->Texture_GetHeight(tex, true), 4);
        hge->Gfx_Clear(0xFF000000);
        // Shown at twice its size, so red covers columns 0 to 7 and blue 8 to 15. Both sides are
        // powers of two already, and coordinates 0 to 1 show no padding.
        const hgeQuad q = Quad(0, 0, 16, 8, 0xFFFFFFFF, BLEND_DEFAULT, tex);
        hge->Gfx_RenderQuad(&q);
        ExpectColor(3, 3, 255, 0, 0);
        ExpectColor(12, 3, 0, 0, 255);
        hge->Texture_Free(tex);
    }
    std::system(("rm -rf " + dir).c_str());
}

TEST_F(GlRendererTest, WriteLockIsUploadedAgainOnUnlock)
{
    const HTEXTURE tex = SolidTexture(4, 4, 0xFFFF0000);
    const hgeQuad q = Quad(0, 0, 8, 8, 0xFFFFFFFF, BLEND_DEFAULT, tex);
    // Drawing and reading once puts the red texels in use, so the second draw can turn blue only
    // if the unlock has them uploaded again.
    hge->Gfx_RenderQuad(&q);
    ExpectColor(4, 4, 255, 0, 0);

    DWORD* p = hge->Texture_Lock(tex, false);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i)
        p[i] = 0xFF0000FF;
    hge->Texture_Unlock(tex);
    hge->Gfx_RenderQuad(&q);
    ExpectColor(4, 4, 0, 0, 255);

    // A read-only lock changes nothing on the screen.
    const DWORD* r = hge->Texture_Lock(tex, true, 1, 1, 2, 2);
    ASSERT_NE(r, nullptr);
    // The lock covers the 2 x 2 area at (1, 1), and r[0] is that area's first texel, written blue
    // above.
    EXPECT_EQ(r[0], 0xFF0000FFu);
    hge->Texture_Unlock(tex);
    hge->Texture_Free(tex);
}

TEST_F(GlRendererTest, TexturesLoadAndFreeOnAWorkerThread)
{
    const std::string dir = TempDir();
    const std::string path = WritePng(dir);
    HTEXTURE tex = 0;
    // Joined in the same statement, so tex is set before it is read and the worker never overlaps
    // the drawing thread.
    std::thread([&] { tex = hge->Texture_Load(path.c_str()); }).join();
    ASSERT_NE(tex, 0u);
    const hgeQuad q = Quad(0, 0, 20, 12, 0xFFFFFFFF, BLEND_DEFAULT, tex, 0, 0, 20.0f / 32, 12.0f / 16);
    hge->Gfx_RenderQuad(&q); // uploaded here, on the thread that draws
    ExpectColor(5, 5, 255, 0, 0);
    std::thread([&] { hge->Texture_Free(tex); }).join();
    // To callers the handle is gone at once, even while the GL texture still waits for the next
    // frame.
    EXPECT_EQ(hge->Texture_GetWidth(tex), 0);
    // The GL texture goes at the next frame; nothing else notices.
    hge->Gfx_EndScene();
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_RenderQuad(&q); // a freed handle draws untextured, never crashes
    ExpectColor(5, 5, 255, 255, 255);
    std::system(("rm -rf " + dir).c_str());
}

TEST_F(GlRendererTest, TextureClampStateChoosesClampOrWrap)
{
    // Left half red, right half blue; the quad shows the texture twice across.
    const HTEXTURE tex = hge->Texture_Create(4, 4);
    DWORD* p = hge->Texture_Lock(tex, false);
    for (int i = 0; i < 16; ++i)
        p[i] = (i % 4) < 2 ? 0xFFFF0000 : 0xFF0000FF;
    hge->Texture_Unlock(tex);
    // u runs from 0 to 2 over 16 pixels, so one copy is 8 pixels wide. Pixel 10 has u of about
    // 1.31: wrapped that is 0.31, in the red half, and clamped it is the blue edge texel. Pixel 2
    // is red either way.
    const hgeQuad q = Quad(0, 0, 16, 4, 0xFFFFFFFF, BLEND_DEFAULT, tex, 0, 0, 2, 1);
    EXPECT_FALSE(hge->System_GetState(HGE_TEXTURECLAMP)); // wrapping at start
    for (bool clamp : {false, true})
    {
        // Set between draws with no new upload, so the state must take effect on a texture already
        // in use.
        hge->System_SetState(HGE_TEXTURECLAMP, clamp);
        EXPECT_EQ(hge->System_GetState(HGE_TEXTURECLAMP), clamp);
        hge->Gfx_RenderQuad(&q);
        if (clamp)
            ExpectColor(10, 2, 0, 0, 255); // past the edge: the edge texel
        else
            ExpectColor(10, 2, 255, 0, 0); // the second copy's left half
        ExpectColor(2, 2, 255, 0, 0);
    }
    hge->Texture_Free(tex);
}

TEST_F(GlRendererTest, DepthBufferHidesFartherQuadsThatWroteNoDepth)
{
    hge->System_SetState(HGE_ZBUFFER, true);
    hge->Gfx_Clear(0xFF000000); // also clears the depth
    // Replaces the depth of 0.5 that Quad gives its corners. Smaller z is nearer.
    auto quadAt = [&](float z, DWORD color, int blend)
    {
        hgeQuad q = Quad(8, 8, 16, 16, color, blend);
        for (auto& v : q.v)
            v.z = z;
        hge->Gfx_RenderQuad(&q);
    };
    // Stores depth 0.2, which the rest depends on. Green at 0.8 fails against it and blue at 0.1
    // passes without storing its own. White at 0.15 can appear only because the stored depth is
    // still 0.2 and not 0.1.
    quadAt(0.2f, 0xFFFF0000, BLEND_DEFAULT_Z);
    quadAt(0.8f, 0xFF00FF00, BLEND_DEFAULT_Z); // behind: hidden
    ExpectColor(16, 16, 255, 0, 0);
    quadAt(0.1f, 0xFF0000FF, BLEND_DEFAULT); // in front, writes no depth
    ExpectColor(16, 16, 0, 0, 255);
    quadAt(0.15f, 0xFFFFFFFF, BLEND_DEFAULT_Z); // still in front of the red one's depth
    ExpectColor(16, 16, 255, 255, 255);
    hge->System_SetState(HGE_ZBUFFER, false);
    quadAt(0.9f, 0xFF00FF00, BLEND_DEFAULT); // no depth test any more
    ExpectColor(16, 16, 0, 255, 0);
}

TEST_F(GlRendererTest, SnapshotWritesTheScreenAsAPicture)
{
    hge->Gfx_Clear(0xFF102030);
    const std::string dir = TempDir();
    const std::string path = dir + "/shot.bmp";
    hge->System_Snapshot(path.c_str());
    std::string bytes;
    ASSERT_TRUE(platform::os::ReadFile(path, bytes));
    platform::gfx::DecodedImage image;
    std::string error;
    ASSERT_TRUE(platform::gfx::DecodeImage(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.width, kW);
    EXPECT_EQ(image.height, kH);
    // The top left pixel, compared without its alpha byte.
    EXPECT_EQ(image.argb.at(0) & 0xFFFFFF, 0x102030u);
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
