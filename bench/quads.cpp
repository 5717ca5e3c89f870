// The frame cost of the renderer, in one run: the empty frame (clear and
// present), and 1,000 / 10,000 / 50,000 textured 32x32 sprites, each with its
// own rotation and colour, drawn through hgeSprite::RenderEx on the logical
// 1024x768 screen: on the screen; all off it (the renderer leaves out a quad
// that covers no pixel, so this is what such a sprite costs); and on it as
// specks a sixteenth of a pixel across, which go the whole way through the
// driver with nothing to fill (the CPU's share of a drawn sprite).
// "us/sprite" is a sprite's share of the frame: the frame time less the empty
// frame's, per sprite. "allocs/frame" counts every heap allocation of the
// process, the GL driver's included. bench/reference/plain_gl.cpp draws the
// same frames as plainly as OpenGL allows; bench/reference/compare.sh runs both.
#include "hge.h"
#include "hgeSprite.h"
#include "os/SystemInfo.h"

#include "support/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1024, kHeight = 768;

HGE* g_hge = nullptr;
HTEXTURE g_texture = 0;
double g_emptyFrameUs = 0;

bool FrameFunc()
{
    return true;
}

// Where the sprites of a run are: on the screen; all off it (the CPU's share
// alone, as far as the renderer lets a quad go); on it as specks a
// sixteenth of a pixel across (every quad goes all the way through the driver,
// with nothing to fill).
enum Where
{
    kOnScreen,
    kOffScreen,
    kSpecks,
};

struct Sprite
{
    float x, y, angle, spin, size;
    DWORD color;
};

std::vector<Sprite> MakeSprites(int count, int where)
{
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        sprites[size_t(i)] = {float((i * 37) % kWidth) + (where == kOffScreen ? 2 * kWidth : 0),
                              float((i * 91) % kHeight),
                              float(i) * 0.01f,
                              0.001f * float(1 + i % 7),
                              where == kSpecks ? 1.0f / 512 : 1.0f,
                              ARGB(255, (i * 13) & 0xFF, (i * 29) & 0xFF, (i * 53) & 0xFF)};
    return sprites;
}

void Frame(hgeSprite& sprite, const std::vector<Sprite>& sprites)
{
    g_hge->Gfx_BeginScene();
    g_hge->Gfx_Clear(0xFF000000);
    for (const Sprite& s : sprites)
    {
        sprite.SetColor(s.color);
        sprite.RenderEx(s.x, s.y, s.angle, s.size);
    }
    g_hge->Gfx_EndScene();
}

void BM_EmptyFrame(benchmark::State& state)
{
    hgeSprite sprite(g_texture, 0, 0, 32, 32);
    const std::vector<Sprite> none;
    const long before = bench_support::HeapAllocationCount();
    for (auto _ : state)
        Frame(sprite, none);
    state.counters["allocs/frame"] =
        double(bench_support::HeapAllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: sprite count, where they are drawn.
void BM_Sprites(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<Sprite> sprites = MakeSprites(count, int(state.range(1)));
    hgeSprite sprite(g_texture, 0, 0, 32, 32);
    sprite.SetHotSpot(16, 16);
    double totalUs = 0;
    const long before = bench_support::HeapAllocationCount();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (Sprite& s : sprites)
            s.angle += s.spin;
        Frame(sprite, sprites);
        totalUs +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const double frameUs = totalUs / double(state.iterations());
    state.counters["us/sprite"] = std::max(0.0, frameUs - g_emptyFrameUs) / double(count);
    state.counters["allocs/frame"] =
        double(bench_support::HeapAllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_Sprites)
    ->ArgsProduct({{1000, 10000, 50000}, {kOnScreen, kOffScreen, kSpecks}})
    ->ArgNames({"sprites", "where"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void MeasureEmptyFrame()
{
    hgeSprite sprite(g_texture, 0, 0, 32, 32);
    const std::vector<Sprite> none;
    std::vector<double> us;
    for (int i = 0; i < 200; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        Frame(sprite, none);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(us.begin(), us.begin() + 100, us.end());
    g_emptyFrameUs = us[100];
}

} // namespace

int main(int argc, char** argv)
{
    g_hge = hgeCreate(HGE_VERSION);
    g_hge->System_SetState(HGE_SCREENWIDTH, kWidth);
    g_hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
    g_hge->System_SetState(HGE_WINDOWED, true);
    g_hge->System_SetState(HGE_FPS, HGEFPS_UNLIMITED);
    g_hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    if (!g_hge->System_Initiate())
    {
        std::fprintf(stderr, "quads: %s\n", g_hge->System_GetErrorMessage());
        return 1;
    }
    std::printf("GL renderer: %s\n", platform::os::GraphicsDescription().c_str());
    g_texture = g_hge->Texture_Create(32, 32);
    if (DWORD* p = g_hge->Texture_Lock(g_texture, false))
    {
        for (int i = 0; i < 32 * 32; ++i)
            p[i] = ((i / 32 + i % 32) % 2) ? 0xFFFFFFFF : 0x80FFFFFF;
        g_hge->Texture_Unlock(g_texture);
    }
    MeasureEmptyFrame();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_hge->Texture_Free(g_texture);
    g_hge->System_Shutdown();
    g_hge->Release();
    return 0;
}
