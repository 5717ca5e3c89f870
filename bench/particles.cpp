// One frame of a particle emitter (update and draw outside a scene, so only
// the system's own work counts): a typical emitter, and emitters whose rate
// is far beyond what their particles' life lets live, whose work must not
// grow with the rate.
#include "platform/helpers/hgeParticleSystem.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/hge/hge.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_ParticleFrame(benchmark::State& state)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    hgeSprite sprite(0, 0, 0, 16, 16);
    hgeParticleSystemInfo info;
    info.sprite = &sprite;
    info.fLifetime = -1;
    info.fSpeedMin = 10;
    info.fSpeedMax = 50;
    info.fSizeStart = info.fSizeEnd = 1;
    info.colColorStart = info.colColorEnd = hgeColorRGB(1, 1, 1, 1);
    switch (state.range(0))
    {
    case 0: // a typical emitter: 200 a second living a second
        info.nEmission = 200;
        info.fParticleLifeMin = info.fParticleLifeMax = 1;
        break;
    case 1: // the highest rate a file may give, particles that die at once
        info.nEmission = MAX_PARTICLES * 100;
        break;
    default: // a record made in code: the largest rate, particles that die at once
        info.nEmission = 2147483647;
        break;
    }
    hgeParticleSystem ps(&info);
    ps.FireAt(100, 100);
    for (int i = 0; i < 120; ++i)
        ps.Update(1.0f / 60.0f);
    for (auto _ : state)
    {
        ps.Update(1.0f / 60.0f);
        ps.Render();
    }
    state.counters["alive"] = ps.GetParticlesAlive();
    hge->Release();
}

} // namespace

BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
