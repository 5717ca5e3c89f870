// The sprite frames that bench/quads.cpp (through the renderer) and
// bench/reference/plain_gl.cpp (plain OpenGL) both draw, and the timing of
// their runs, so that the two programs measure the same thing the same way.
// A program gives a function that draws one frame of a list of sprites.
#pragma once

#include "bench/support/HeapCounter.h"
#include "bench/support/PageFaults.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace bench_support
{

// The logical screen the sprites are laid out on.
constexpr int kSpriteScreenWidth = 1024, kSpriteScreenHeight = 768;

// Where the sprites of a run are: on the screen; all off it (the CPU's share
// alone, as far as the renderer lets a quad go); on it as specks a
// sixteenth of a pixel across (every quad goes all the way through the driver,
// with nothing to fill).
enum SpritePlace
{
    kOnScreen,
    kOffScreen,
    kSpecks,
};

// A 32x32 sprite: its centre, rotation, spin per frame, scale, colour
// (0xAARRGGBB) and which of the textures it shows (0 where there is one).
struct Sprite
{
    float x, y, angle, spin, size;
    uint32_t color;
    int texture;
};

// The textures of a many-texture run: each shows a sprite of its own tint.
constexpr int kMaxTextures = 1024;

// Texel i (row by row) of many-texture texture t: the single texture's
// checker of opaque and half-transparent white, tinted.
inline uint32_t ManyTextureTexel(int t, int i)
{
    const uint32_t tint =
        0xFF000000u | (uint32_t(t * 37) & 0xFF) << 16 | (uint32_t(t * 91) & 0xFF) << 8 | 0xC0;
    return ((i / 32 + i % 32) % 2) ? tint : (tint & 0x00FFFFFFu) | 0x80000000u;
}

// With `perTexture`, every run of that many sprites has a texture of its own.
inline std::vector<Sprite> MakeSprites(int count, int where, int perTexture = 0)
{
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const uint32_t r = uint32_t(i * 13) & 0xFF, g = uint32_t(i * 29) & 0xFF, b = uint32_t(i * 53) & 0xFF;
        sprites[size_t(i)] = {float((i * 37) % kSpriteScreenWidth) +
                                  (where == kOffScreen ? 2 * kSpriteScreenWidth : 0),
                              float((i * 91) % kSpriteScreenHeight),
                              float(i) * 0.01f,
                              0.001f * float(1 + i % 7),
                              where == kSpecks ? 1.0f / 512 : 1.0f,
                              0xFF000000u | (r << 16) | (g << 8) | b,
                              perTexture > 0 ? (i / perTexture) % kMaxTextures : 0};
    }
    return sprites;
}

// The arguments of a sprite run (sprite count, where they are) and its units.
inline void SpriteRunArguments(benchmark::internal::Benchmark* run)
{
    run->ArgsProduct({{1000, 10000, 50000}, {kOnScreen, kOffScreen, kSpecks}})
        ->ArgNames({"sprites", "where"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The many-texture runs (a hidden-object scene's way of drawing: a texture
// for every few sprites, hundreds of draws a frame): sprite count, sprites per
// texture; all on the screen.
inline void ManyTextureArguments(benchmark::internal::Benchmark* run)
{
    run->ArgsProduct({{1000, 2000}, {4}})
        ->ArgNames({"sprites", "per_texture"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

inline double PerFrame(long count, const benchmark::State& state)
{
    return double(count) / double(state.iterations());
}

// The median time of a frame without sprites, in microseconds, taken before
// the runs so that each sprite run can give the cost of one sprite.
template <class DrawFrame>
double MedianEmptyFrameUs(DrawFrame draw)
{
    const std::vector<Sprite> none;
    std::vector<double> us;
    for (int i = 0; i < 200; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        draw(none);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(us.begin(), us.begin() + 100, us.end());
    return us[100];
}

// The frame with no sprites; "allocs/frame" counts every heap allocation of
// the process, the GL driver's included, "faults/frame" its minor page faults.
template <class DrawFrame>
void RunEmptyFrames(benchmark::State& state, DrawFrame draw)
{
    const std::vector<Sprite> none;
    const long before = HeapAllocationCount(), faults = MinorPageFaults();
    for (auto _ : state)
        draw(none);
    state.counters["allocs/frame"] = PerFrame(HeapAllocationCount() - before, state);
    state.counters["faults/frame"] = PerFrame(MinorPageFaults() - faults, state);
}

// A sprite run of the arguments SpriteRunArguments gives: every frame turns
// each sprite by its spin and draws them all. "us/sprite" is a sprite's share
// of the frame: the frame time less the empty frame's, per sprite.
template <class DrawFrame>
void RunSprites(benchmark::State& state, double emptyFrameUs, DrawFrame draw, int perTexture = 0)
{
    const int count = int(state.range(0));
    std::vector<Sprite> sprites =
        perTexture > 0 ? MakeSprites(count, kOnScreen, perTexture) : MakeSprites(count, int(state.range(1)));
    for (int i = 0; i < 3; ++i) // every texture on the card, the driver's memory at its size
        draw(sprites);
    double totalUs = 0;
    const long before = HeapAllocationCount(), faults = MinorPageFaults();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (Sprite& s : sprites)
            s.angle += s.spin;
        draw(sprites);
        totalUs +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const double frameUs = totalUs / double(state.iterations());
    state.counters["us/sprite"] = std::max(0.0, frameUs - emptyFrameUs) / double(count);
    state.counters["allocs/frame"] = PerFrame(HeapAllocationCount() - before, state);
    state.counters["faults/frame"] = PerFrame(MinorPageFaults() - faults, state);
}

// A many-texture run of the arguments ManyTextureArguments gives.
template <class DrawFrame>
void RunManyTextures(benchmark::State& state, double emptyFrameUs, DrawFrame draw)
{
    RunSprites(state, emptyFrameUs, draw, int(state.range(1)));
}

} // namespace bench_support
