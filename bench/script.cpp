// Cost of the guarded calls from the program into Lua: the per-object
// OnUpdate method with the frame time, and a global function without arguments.
// The Lua state holds the framework's script classes, as the program's does (a
// nearly empty state collects its garbage more often and measures slower).
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Runtime/FrameworkScriptRows.h"

#include <benchmark/benchmark.h>

namespace
{

using Corvane::CScriptManager;

void BM_CallMethodOnUpdate(benchmark::State& state)
{
    CScriptManager& scripts = CScriptManager::GetInstance();
    scripts.RunString("BenchObject = { t = 0 } function BenchObject:OnUpdate(dt) self.t = self.t + dt end");
    luabind::object object = luabind::globals(scripts.GetLuaState())["BenchObject"];
    for (auto _ : state)
        scripts.CallMethod(object, "OnUpdate", 0.016f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallMethodOnUpdate);

void BM_CallFunctionNoArguments(benchmark::State& state)
{
    CScriptManager& scripts = CScriptManager::GetInstance();
    scripts.RunString("BenchCount = 0 function BenchTick() BenchCount = BenchCount + 1 end");
    for (auto _ : state)
        scripts.CallFunction("BenchTick");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallFunctionNoArguments);

} // namespace

int main(int argc, char** argv)
{
    Corvane::AddFrameworkScriptRows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
