// Texture loading through the framework on the real platform: the time to load
// a generated 1024x768 PNG and JPEG, and the frames the main thread draws per
// second while the background preloader loads a group of twenty such pictures
// (with the frame-rate gate open, so the worker loads as fast as it may: one
// picture every 0.3 s of game time is the shortest gap it allows; the bench's
// frames advance the preloader by 0.3 s each). The worst frame shows whether
// the main thread stalled on a load.
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/ResourcePreloadManager.h"
#include "Corvane/Graphics/TextureLoad.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/hge/hge.h"
#include "platform/os/Path.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kGroupSize = 20;

// A picture with smooth areas and some noise, like a painted scene.
platform::gfx::DecodedImage ScenePicture(unsigned seed)
{
    platform::gfx::DecodedImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.argb.resize(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t noise = (seed >> 27) & 0x0F;
            const uint32_t r = (uint32_t(x) * 255 / kWidth + noise) & 0xFF;
            const uint32_t g = (uint32_t(y) * 255 / kHeight + noise) & 0xFF;
            const uint32_t b = ((uint32_t(x + y) >> 3) + noise) & 0xFF;
            image.argb[size_t(y) * kWidth + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    return image;
}

// Pictures written once into a scratch folder, and the platform started once.
struct Fixture
{
    std::string folder;
    std::string png, jpeg;
    std::vector<std::string> group;
    HGE* hge = nullptr;
    bool ready = false;

    Fixture()
    {
        char pattern[] = "/tmp/velmora-bench-textures-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        folder = pattern;
        for (int i = 0; i < kGroupSize + 1; ++i)
        {
            const platform::gfx::DecodedImage image = ScenePicture(unsigned(i + 1));
            std::string bytes, error;
            const bool asPng = i % 2 == 0;
            if (!platform::gfx::EncodeImage(
                    image, asPng ? platform::gfx::ImageFileType::Png : platform::gfx::ImageFileType::Jpeg,
                    bytes, error))
                return;
            const std::string name = folder + "/scene" + std::to_string(i) + (asPng ? ".png" : ".jpg");
            if (!platform::os::WriteFileAtomic(name, bytes))
                return;
            if (i == 0)
                png = name;
            else if (i == 1)
                jpeg = name;
            if (i > 0)
                group.push_back(name);
        }
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_SCREENWIDTH, kWidth);
        hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_FPS, 0);
        ready = hge->System_Initiate();
        if (!ready)
            std::fprintf(stderr, "platform did not start: %s\n", hge->System_GetErrorMessage());
    }
    ~Fixture()
    {
        if (hge)
        {
            hge->System_Shutdown();
            hge->Release();
        }
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }

    // One frame: clear and draw a quad of each texture given.
    void DrawFrame(const std::vector<HTEXTURE>& textures)
    {
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0xFF000000);
        hgeQuad q{};
        q.blend = BLEND_DEFAULT;
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            q.v[i].x = corners[i][0] * 256;
            q.v[i].y = corners[i][1] * 192;
            q.v[i].tx = corners[i][0];
            q.v[i].ty = corners[i][1];
            q.v[i].col = 0xFFFFFFFF;
        }
        for (HTEXTURE t : textures)
        {
            q.tex = t;
            hge->Gfx_RenderQuad(&q);
        }
        hge->Gfx_EndScene();
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void LoadPicture(benchmark::State& state, std::string Fixture::*which)
{
    Fixture& f = Shared();
    if (!f.ready)
    {
        state.SkipWithError("no platform or pictures");
        return;
    }
    for (auto _ : state)
    {
        const HTEXTURE t = Corvane::TextureLoad(f.hge, f.*which);
        if (!t)
        {
            state.SkipWithError("texture did not load");
            return;
        }
        // Drawn once so the upload to the GL texture is part of the load.
        f.DrawFrame({t});
        f.hge->Texture_Free(t);
    }
}

void BM_TextureLoadPng(benchmark::State& state)
{
    LoadPicture(state, &Fixture::png);
}
BENCHMARK(BM_TextureLoadPng)->Unit(benchmark::kMillisecond);

void BM_TextureLoadJpeg(benchmark::State& state)
{
    LoadPicture(state, &Fixture::jpeg);
}
BENCHMARK(BM_TextureLoadJpeg)->Unit(benchmark::kMillisecond);

// Frames drawn while the worker loads the group; the loaded textures are drawn too.
void BM_FramesWhilePreloading(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready)
    {
        state.SkipWithError("no platform or pictures");
        return;
    }
    double framesTotal = 0, secondsTotal = 0, worstMs = 0;
    for (auto _ : state)
    {
        Corvane::CResourceManager cache(f.hge);
        Corvane::CResourcePreloadManager preloader(f.hge, cache, true);
        preloader.SetFPSBufferSize(0); // gate open: the bench does not run the platform's loop
        preloader.SetDistanceToPurge(1);
        preloader.PreloadTextures("bench", f.group);
        preloader.ScheduleLoading();
        preloader.SetThreadResourceLoadDelay(0.0f);

        std::vector<HTEXTURE> drawn;
        const auto start = std::chrono::steady_clock::now();
        auto previous = start;
        long frames = 0;
        while (preloader.GetLoadedCount("bench") < f.group.size())
        {
            preloader.Update(0.3f);
            f.DrawFrame(drawn);
            ++frames;
            const auto now = std::chrono::steady_clock::now();
            worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(now - previous).count());
            previous = now;
            if (frames % 30 == 0 && drawn.size() < 4)
                drawn.push_back(cache.GetTexture(f.group[drawn.size()]).GetValue()); // the cache keeps it
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        framesTotal += double(frames);
        secondsTotal += seconds;
        preloader.Stop();
        preloader.PurgeOldGroups();
        preloader.PurgeOldGroups();
        f.DrawFrame({}); // frees queued GL textures on this thread
    }
    state.counters["fps"] = framesTotal / std::max(secondsTotal, 1e-9);
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["pictures"] = double(kGroupSize);
}
BENCHMARK(BM_FramesWhilePreloading)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
