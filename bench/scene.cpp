// A hidden-object scene as the game's level draws it, through the entity
// manager and the real renderer: a full-screen background, 300 game objects
// made from 8 pictures at their own depths (so the texture changes at nearly
// every object), 4 particle systems, and the bottom panel with 4 lines of
// text. Reports the frame time (update, draw, present) and the heap
// allocations per steady frame, counted for the whole process, the GL
// driver's included: "allocs/frame" in all, "allocs/ours" of those in the
// update and the entities' drawing, which must be 0. The rest are the
// driver's: for Mesa's llvmpipe, its share of presenting any frame (a plain GL
// program's empty frame makes as many, bench/reference/plain_gl.cpp) and its
// own per draw call. "faults/frame": the process's minor page faults per
// steady frame.
//
// It runs its own loop; bench/program.cpp times such a scene through the
// program itself, its loop and its scripts. The pictures and particle files
// are generated into a temporary folder at start; nothing is read from data/.
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/GUI/TextEntity.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/ParticleSystemEntity.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/SpriteEntity.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/hge/HgePlatform.h"
#include "platform/hge/hge.h"
#include "src/Screens/Level/GameObject.h"

#include "bench/support/FramePlatform.h"
#include "bench/support/HeapCounter.h"
#include "bench/support/PageFaults.h"
#include "bench/support/SceneFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPictures = 8, kObjects = 300, kParticleSystems = 4;

bool FrameFunc()
{
    return true;
}

// A small deterministic generator, so every run builds the same scene.
struct Random
{
    uint32_t state = 12345;
    float Next() // 0..1
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

class Scene
{
public:
    explicit Scene(const std::string& folder)
    {
        using Corvane::CResourceManager;
        CResourceManager& cache = CResourceManager::GetInstance();
        Random random;

        ok = bench_support::WriteScenePicture(folder + "/background.png", kWidth, kHeight, 0x203040, false) &&
             bench_support::WriteScenePicture(folder + "/panel.png", kWidth, 128, 0x402818, false) &&
             bench_support::WriteScenePicture(folder + "/spark.png", 16, 16, 0xC0C0C0, true);
        for (int i = 0; i < kPictures && ok; ++i)
            ok =
                bench_support::WriteScenePicture(folder + "/object" + std::to_string(i) + ".png", 48 + 12 * i,
                                                 40 + 10 * (7 - i), 0x101010u * uint32_t(i + 4), i % 2 == 0);
        for (int i = 0; i < kParticleSystems && ok; ++i)
            ok = bench_support::WriteSceneParticleFile(folder + "/effect" + std::to_string(i) + ".psi",
                                                       float(i) * 1.5f);
        if (!ok)
            return;

        root = new OrvexFramework::CEntity;
        manager.AddEntity(root);

        background = cache.GetTexture(folder + "/background.png");
        auto* back = new OrvexFramework::CSpriteEntity;
        back->SetSprite(background.GetValue(), 0, 0, float(kWidth), float(kHeight));
        back->SetXY(kWidth / 2.0f, kHeight / 2.0f);
        back->SetZ(0.0f);
        manager.AddEntity(back);
        back->AttachTo(root);

        for (int i = 0; i < kPictures; ++i)
            pictures.push_back(cache.GetTexture(folder + "/object" + std::to_string(i) + ".png"));
        for (int i = 0; i < kObjects; ++i)
        {
            const Corvane::CTextureHandle& picture = pictures[size_t(random.Next() * kPictures) % kPictures];
            const float w = float(Corvane::GetPictureWidth(picture.GetValue()));
            const float h = float(Corvane::GetPictureHeight(picture.GetValue()));
            auto* animation = new Corvane::CAnimation(picture, 1, 0, 0, 0, w, h);
            animation->SetHotSpot(w / 2, h / 2);
            const float angle = i % 3 == 0 ? (random.Next() - 0.5f) : 0.0f;
            auto* object =
                new CGameObject("object" + std::to_string(i), animation, 40 + random.Next() * 944,
                                40 + random.Next() * 560, 0.1f + random.Next() * 0.8f, angle, 1, 1);
            object->AttachTo(root);
        }

        spark = cache.GetTexture(folder + "/spark.png");
        sparkSprite = std::make_unique<hgeSprite>(spark.GetValue(), 0, 0, 16, 16);
        sparkSprite->SetHotSpot(8, 8);
        sparkSprite->SetBlendMode(BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
        for (int i = 0; i < kParticleSystems; ++i)
        {
            auto* effect = new Corvane::CParticleSystemEntity;
            ok = ok && effect->Load(folder + "/effect" + std::to_string(i) + ".psi", sparkSprite.get());
            effect->SetXY(150.0f + 240.0f * float(i), 300.0f);
            effect->SetZ(0.95f);
            manager.AddEntity(effect);
            effect->AttachTo(root);
        }

        panelTexture = cache.GetTexture(folder + "/panel.png");
        auto* panel = new OrvexFramework::CSpriteEntity;
        panel->SetSprite(panelTexture.GetValue(), 0, 0, float(kWidth), 128);
        panel->SetXY(kWidth / 2.0f, kHeight - 64.0f);
        panel->SetZ(1.0f);
        manager.AddEntity(panel);
        panel->AttachTo(root);
        const char* const lines[] = {"Brass key", "Torn map", "Lighthouse lamp", "Seven names"};
        for (int i = 0; i < 4; ++i)
        {
            auto* text = new Corvane::CTextEntity("task" + std::to_string(i));
            text->SetFont(CResourceManager::SYSTEM_FONT, false);
            text->SetText(lines[i]);
            text->SetXY(60.0f + 240.0f * float(i), kHeight - 70.0f);
            text->SetZ(1.1f);
            manager.AddEntity(text);
            text->AttachTo(root);
        }
    }

    // Returns the heap allocations of the update and of the entities' drawing
    // (the program's own part of the frame: the renderer records the draws,
    // the driver gets them when the frame is presented).
    long Frame(HGE* hge)
    {
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0xFF000000);
        const long before = bench_support::HeapAllocationCount();
        manager.Update(0.016f);
        manager.Render();
        const long ours = bench_support::HeapAllocationCount() - before;
        hge->Gfx_EndScene();
        return ours;
    }

    bool ok = false;
    // The pictures outlive the entities that draw them: members go in reverse order.
    Corvane::CTextureHandle background, spark, panelTexture;
    std::vector<Corvane::CTextureHandle> pictures;
    std::unique_ptr<hgeSprite> sparkSprite;
    OrvexFramework::CEntityManager manager;
    OrvexFramework::CEntity* root = nullptr;
};

HGE* g_hge = nullptr;
std::string g_folder;

void BM_HiddenObjectScene(benchmark::State& state)
{
    Scene scene(g_folder);
    if (!scene.ok)
    {
        state.SkipWithError("the scene's files could not be made");
        return;
    }
    for (int i = 0; i < 200; ++i) // particles up to their steady count, every list at its size
        scene.Frame(g_hge);
    double totalUs = 0;
    long ours = 0;
    const long before = bench_support::HeapAllocationCount();
    const long faultsBefore = bench_support::MinorPageFaults();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ours += scene.Frame(g_hge);
        totalUs +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = double(state.iterations());
    state.counters["frame_ms"] = totalUs / 1000.0 / frames;
    state.counters["allocs/frame"] = double(bench_support::HeapAllocationCount() - before) / frames;
    state.counters["allocs/ours"] = double(ours) / frames;
    state.counters["faults/frame"] = double(bench_support::MinorPageFaults() - faultsBefore) / frames;
    state.counters["draws/frame"] = double(static_cast<platform::hge::HgePlatform*>(g_hge)->DrawCalls());
}
BENCHMARK(BM_HiddenObjectScene)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/velmora-scene-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    g_folder = folder;
    g_hge = bench_support::StartFramePlatform("scene", kWidth, kHeight, FrameFunc, g_folder + "/scene.log");
    std::error_code ignored;
    if (!g_hge)
    {
        std::filesystem::remove_all(g_folder, ignored);
        return 1;
    }
    {
        // The entities' engine, for the whole run: its end shuts the platform down.
        OrvexFramework::CEngine engine;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    g_hge->Release();
    std::filesystem::remove_all(g_folder, ignored);
    return 0;
}
