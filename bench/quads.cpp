// Textured 32x32 sprites through Gfx_RenderQuad, each with its own rotation and
// colour: quads per second and the frame time, for 1,000 / 10,000 / 50,000
// sprites per frame on the logical 1024x768 screen. Headless runs use SDL's
// off-screen driver or an Xvfb; the GL renderer in use is printed first.
#include "hge.h"
#include "os/SystemInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

HGE* g_hge = nullptr;
HTEXTURE g_texture = 0;

bool Frame()
{
    return true;
}

struct Sprite
{
    float x, y, angle, spin;
    DWORD color;
};

void BM_RotatedSprites(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        sprites[size_t(i)] = {float((i * 37) % 1024), float((i * 91) % 768), float(i) * 0.01f,
                              0.001f * float(1 + i % 7),
                              ARGB(255, (i * 13) & 0xFF, (i * 29) & 0xFF, (i * 53) & 0xFF)};
    hgeQuad quad{};
    quad.tex = g_texture;
    quad.blend = BLEND_DEFAULT;
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    const float cx[4] = {-16, 16, 16, -16}, cy[4] = {-16, -16, 16, 16};
    double totalMs = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        g_hge->Gfx_BeginScene();
        g_hge->Gfx_Clear(0xFF000000);
        for (Sprite& s : sprites)
        {
            s.angle += s.spin;
            const float c = std::cos(s.angle), sn = std::sin(s.angle);
            for (int k = 0; k < 4; ++k)
            {
                hgeVertex& vx = quad.v[k];
                vx.x = s.x + cx[k] * c - cy[k] * sn;
                vx.y = s.y + cx[k] * sn + cy[k] * c;
                vx.z = 0.5f;
                vx.col = s.color;
                vx.tx = u[k];
                vx.ty = v[k];
            }
            g_hge->Gfx_RenderQuad(&quad);
        }
        g_hge->Gfx_EndScene();
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["quads/s"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
    state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RotatedSprites)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    g_hge = hgeCreate(HGE_VERSION);
    g_hge->System_SetState(HGE_SCREENWIDTH, 1024);
    g_hge->System_SetState(HGE_SCREENHEIGHT, 768);
    g_hge->System_SetState(HGE_WINDOWED, true);
    g_hge->System_SetState(HGE_FPS, HGEFPS_UNLIMITED);
    g_hge->System_SetState(HGE_FRAMEFUNC, Frame);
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_hge->Texture_Free(g_texture);
    g_hge->System_Shutdown();
    g_hge->Release();
    return 0;
}
