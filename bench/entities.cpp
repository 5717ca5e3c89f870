// Per-frame cost of the entity manager: the update passes plus a sort of the
// render list, over a tree of entities, and the heap allocations per frame
// (zero once the lists have grown to size).
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/PageFaults.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;

class Mover : public CEntity
{
public:
    void Update(float dt) override { x += dt; }
};

// A tree with ten children per node, breadth first; every entity on its own
// depth, with a few layers, so the sort has real work.
void BuildTree(CEntityManager& manager, int count, std::vector<CEntity*>& out)
{
    out.clear();
    for (int i = 0; i < count; ++i)
    {
        auto* e = new Mover;
        manager.AddEntity(e);
        if (i > 0)
            e->AttachTo(out[size_t((i - 1) / 10)]);
        e->SetZ(float((i * 7919) % 1000) * 0.001f);
        if (i % 97 == 0)
            e->SetLayer(float(i % 5 + 1));
        out.push_back(e);
    }
}

void BM_UpdateAndSort(benchmark::State& state)
{
    CEntityManager manager;
    std::vector<CEntity*> entities;
    BuildTree(manager, int(state.range(0)), entities);
    for (int i = 0; i < 3; ++i) // merge and size every list
    {
        manager.Update(0.016f);
        manager.Render();
    }
    size_t next = 0;
    const long before = bench_support::AllocationCount();
    const long faultsBefore = bench_support::MinorPageFaults();
    for (auto _ : state)
    {
        // One depth change per frame: the moved entity and its subtree are placed again.
        CEntity* moved = entities[next];
        next = (next + 7) % entities.size();
        moved->SetZ(moved->GetZ() + 0.0001f);
        manager.Update(0.016f);
        manager.Render();
    }
    const long made = bench_support::AllocationCount() - before;
    state.counters["allocs/frame"] = double(made) / double(state.iterations());
    state.counters["faults/frame"] =
        double(bench_support::MinorPageFaults() - faultsBefore) / double(state.iterations());
    state.counters["entities"] = double(state.range(0));
}

} // namespace

void BM_UpdateOnly(benchmark::State& state)
{
    CEntityManager manager;
    std::vector<CEntity*> entities;
    BuildTree(manager, int(state.range(0)), entities);
    manager.Update(0.016f);
    manager.Render();
    for (auto _ : state)
    {
        manager.Update(0.016f);
        manager.Render();
    }
}
BENCHMARK(BM_UpdateOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_UpdateAndSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
