// The frame cost of the renderer, in one run: the empty frame (clear and
// present), and 1,000 / 10,000 / 50,000 textured 32x32 sprites, each with its
// own rotation and colour, drawn through hgeSprite::RenderEx on the logical
// 1024x768 screen: on the screen; all off it (the renderer leaves out a quad
// that covers no pixel, so this is what such a sprite costs); and on it as
// specks a sixteenth of a pixel across, which go the whole way through the
// driver with nothing to fill (the CPU's share of a drawn sprite).
// Then the many-texture case, the way a hidden-object scene draws: 1,000 and
// 2,000 sprites on the screen with a texture of their own for every 4, so a
// draw call for every 4 sprites (250 and 500 a frame).
// "us/sprite" is a sprite's share of the frame: the frame time less the empty
// frame's, per sprite. "allocs/frame" counts every heap allocation of the
// process, the GL driver's included, "faults/frame" its minor page faults.
// bench/reference/plain_gl.cpp draws the same frames as plainly as OpenGL
// allows; bench/reference/compare.sh runs both.
#include "platform/helpers/hgeSprite.h"
#include "platform/hge/HgePlatform.h"
#include "platform/hge/hge.h"

#include "bench/support/FramePlatform.h"
#include "bench/support/SpriteRuns.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using bench_support::Sprite;
constexpr int kWidth = bench_support::kSpriteScreenWidth, kHeight = bench_support::kSpriteScreenHeight;

HGE* g_hge = nullptr;
HTEXTURE g_texture = 0;
std::vector<HTEXTURE> g_textures; // of the many-texture case
double g_emptyFrameUs = 0;

bool FrameFunc()
{
    return true;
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
    bench_support::RunEmptyFrames(state, [&](const std::vector<Sprite>& none) { Frame(sprite, none); });
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sprites(benchmark::State& state)
{
    hgeSprite sprite(g_texture, 0, 0, 32, 32);
    sprite.SetHotSpot(16, 16);
    bench_support::RunSprites(state, g_emptyFrameUs,
                              [&](const std::vector<Sprite>& sprites) { Frame(sprite, sprites); });
}
BENCHMARK(BM_Sprites)->Apply(bench_support::SpriteRunArguments);

void BM_ManyTextures(benchmark::State& state)
{
    hgeSprite sprite(g_texture, 0, 0, 32, 32);
    sprite.SetHotSpot(16, 16);
    bench_support::RunManyTextures(state, g_emptyFrameUs,
                                   [&](const std::vector<Sprite>& sprites)
                                   {
                                       g_hge->Gfx_BeginScene();
                                       g_hge->Gfx_Clear(0xFF000000);
                                       for (const Sprite& s : sprites)
                                       {
                                           sprite.SetTexture(g_textures[size_t(s.texture)]);
                                           sprite.SetColor(s.color);
                                           sprite.RenderEx(s.x, s.y, s.angle, s.size);
                                       }
                                       g_hge->Gfx_EndScene();
                                   });
    state.counters["draws/frame"] = double(static_cast<platform::hge::HgePlatform*>(g_hge)->DrawCalls());
}
BENCHMARK(BM_ManyTextures)->Apply(bench_support::ManyTextureArguments);

void MeasureEmptyFrame()
{
    hgeSprite sprite(g_texture, 0, 0, 32, 32);
    g_emptyFrameUs =
        bench_support::MedianEmptyFrameUs([&](const std::vector<Sprite>& none) { Frame(sprite, none); });
}

} // namespace

int main(int argc, char** argv)
{
    g_hge = bench_support::StartFramePlatform("quads", kWidth, kHeight, FrameFunc);
    if (!g_hge)
        return 1;
    g_texture = g_hge->Texture_Create(32, 32);
    if (DWORD* p = g_hge->Texture_Lock(g_texture, false))
    {
        for (int i = 0; i < 32 * 32; ++i)
            p[i] = ((i / 32 + i % 32) % 2) ? 0xFFFFFFFF : 0x80FFFFFF;
        g_hge->Texture_Unlock(g_texture);
    }
    for (int t = 0; t < bench_support::kMaxTextures; ++t)
    {
        const HTEXTURE texture = g_hge->Texture_Create(32, 32);
        if (DWORD* p = g_hge->Texture_Lock(texture, false))
        {
            for (int i = 0; i < 32 * 32; ++i)
                p[i] = bench_support::ManyTextureTexel(t, i);
            g_hge->Texture_Unlock(texture);
        }
        g_textures.push_back(texture);
    }
    MeasureEmptyFrame();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_hge->Texture_Free(g_texture);
    for (HTEXTURE texture : g_textures)
        g_hge->Texture_Free(texture);
    g_hge->System_Shutdown();
    g_hge->Release();
    return 0;
}
