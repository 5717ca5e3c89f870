// Per-frame cost of the GUI controls' hover arbitration: every control under
// the mouse walks the whole control registry, so n stacked controls cost n²
// rectangle tests. Also counts heap allocations per frame (none expected).
#include "Corvane/Core/EntityManager.h"
#include "Corvane/GUI/GUIControl.h"
#include "Corvane/Runtime/Engine.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/PageFaults.h"

#include <benchmark/benchmark.h>

namespace
{

// n controls; `stacked` of them lie under the mouse, each on its own depth,
// the rest elsewhere on the screen.
void BM_HoverArbitration(benchmark::State& state)
{
    OrvexFramework::CEngine engine;
    OrvexFramework::CEntityManager manager;
    const int count = int(state.range(0));
    const int stacked = int(state.range(1));
    for (int i = 0; i < count; ++i)
    {
        auto* control = new Corvane::CGUIControl;
        manager.AddEntity(control);
        control->SetRect(0, 0, 40, 20);
        control->SetZ(float(i) * 0.001f);
        if (i < stacked)
            control->SetXY(100, 100);
        else
            control->SetXY(float(200 + (i % 20) * 40), float(200 + (i / 20) * 20));
    }
    engine.mouseX = 100;
    engine.mouseY = 100;
    for (int i = 0; i < 3; ++i)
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

} // namespace

BENCHMARK(BM_HoverArbitration)
    ->Args({100, 1})
    ->Args({100, 10})
    ->Args({400, 40})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
