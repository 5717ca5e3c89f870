// Per-frame cost of the animation effectors and of a composition's update,
// and the heap allocations per frame (none once running).
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Graphics/AnimationEffectorEx.h"
#include "Corvane/Graphics/AutoRegisterAnimationEffector.h"
#include "Corvane/Graphics/CompositionElement.h"
#include "Corvane/Graphics/CompositionSequence.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/PageFaults.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

// Sets 21 keys on each of four channels, from time 0 to 2.0 in steps of 0.1. For k = 5 the time is
// 0.5 and the values are 25, 14, 1 and 1.25. The remainders make channels 2, 4 and 5 repeat after
// 3, 2 and 4 keys, while channel 1 climbs steadily to 100.
void FillKeys(OrvexFramework::CAnimationEffector& e)
{
    for (int k = 0; k <= 20; ++k)
    {
        const float t = float(k) * 0.1f;
        e.SetKey(1, t, float(k) * 5.0f);
        e.SetKey(2, t, float(k % 3) * 7.0f);
        e.SetKey(4, t, float(k % 2));
        e.SetKey(5, t, 1.0f + float(k % 4) * 0.25f);
    }
}

void BM_AnimationEffectors(benchmark::State& state)
{
    CEntityManager manager;
    // The range is the Arg value of the run; each pass adds one target with one effector, and the
    // modes split them evenly.
    for (int i = 0; i < int(state.range(0)); ++i)
    {
        auto* target = new CEntity;
        manager.AddEntity(target);
        auto* effector = new Corvane::CAutoRegisterAnimationEffector;
        effector->AttachTo(target);
        FillKeys(*effector);
        effector->SetMode(i % 2 ? 4 : 8); // looping or bouncing: never ends
        effector->Play();
    }
    // The first update passes no time and the second a normal frame. Both come before the counts
    // are read, so start-up allocations stay out of the per-frame figures.
    manager.Update(0.0f);
    manager.Update(0.016f);
    const long before = bench_support::AllocationCount();
    const long faultsBefore = bench_support::MinorPageFaults();
    for (auto _ : state)
        manager.Update(0.016f);
    state.counters["allocs/frame"] =
        double(bench_support::AllocationCount() - before) / double(state.iterations());
    state.counters["faults/frame"] =
        double(bench_support::MinorPageFaults() - faultsBefore) / double(state.iterations());
}
// Two sizes a factor of ten apart show whether the cost grows in step with the number of
// effectors.
BENCHMARK(BM_AnimationEffectors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CompositionUpdate(benchmark::State& state)
{
    CEntityManager manager;
    auto* root = new CEntity;
    manager.AddEntity(root);
    Corvane::CCompositionSequence* sequence = Corvane::CreateCompositionSequence();
    for (int i = 0; i < int(state.range(0)); ++i)
    {
        auto* element = new Corvane::CCompositionElement(nullptr);
        // The keys go into the element's own effector, and they and the mode are set before the
        // sequence gets the element.
        FillKeys(*element->GetEffector());
        element->GetEffector()->SetMode(4);
        (void)sequence->AddElement(element);
    }
    // Far longer than the 2.0 the keys span: at 0.016 a frame, 1000 is reached after 62,500
    // updates.
    sequence->SetDuration(1000.0f);
    sequence->SetCyclic(true);
    sequence->AttachTo(root);
    // Started once the elements, duration and parent are in place, and before the two untimed
    // updates.
    sequence->Play();
    manager.Update(0.0f);
    manager.Update(0.016f);
    const long before = bench_support::AllocationCount();
    const long faultsBefore = bench_support::MinorPageFaults();
    for (auto _ : state)
        manager.Update(0.016f);
    state.counters["allocs/frame"] =
        double(bench_support::AllocationCount() - before) / double(state.iterations());
    state.counters["faults/frame"] =
        double(bench_support::MinorPageFaults() - faultsBefore) / double(state.iterations());
}
BENCHMARK(BM_CompositionUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
