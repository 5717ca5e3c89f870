// Cost of the guarded calls from the program into Lua: the per-object
// OnUpdate method with the frame time, a global function without arguments,
// a method given an entity (as the play field's mouse callbacks are), and a
// script's own calls of an entity's methods. The Lua state holds the
// framework's script classes, as the program's does.
#include "Corvane/Core/AutoRegisterEntity.h"
#include "Corvane/Core/EntityManager.h"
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

void BM_CallMethodWithEntity(benchmark::State& state)
{
    CScriptManager& scripts = CScriptManager::GetInstance();
    OrvexFramework::CEntityManager manager;
    auto* entity = new Corvane::CAutoRegisterEntity;
    scripts.RunString(
        "BenchLevel = { n = 0 } function BenchLevel:OnObjectMouseEnter(o) self.n = self.n + 1 end");
    luabind::object level = luabind::globals(scripts.GetLuaState())["BenchLevel"];
    for (auto _ : state)
        scripts.CallMethod(level, "OnObjectMouseEnter", entity);
    state.SetItemsProcessed(state.iterations());
    level = luabind::object();
    scripts.RunString("BenchLevel = nil collectgarbage()");
}
BENCHMARK(BM_CallMethodWithEntity);

// One guarded call in which the script calls 100 methods of an entity it holds.
void BM_ScriptCallsEntityMethods(benchmark::State& state)
{
    CScriptManager& scripts = CScriptManager::GetInstance();
    OrvexFramework::CEntityManager manager;
    auto* entity = new Corvane::CAutoRegisterEntity;
    scripts.SetGlobal("BenchEntity", static_cast<OrvexFramework::CEntity*>(entity));
    scripts.RunString("function BenchMethods() local e, x = BenchEntity, 0\n"
                      "for i = 1, 100 do e:SetX(i) x = x + e:GetX() end return x end");
    for (auto _ : state)
        scripts.CallFunction("BenchMethods");
    state.SetItemsProcessed(state.iterations() * 200);
    scripts.RunString("BenchEntity = nil collectgarbage()");
}
BENCHMARK(BM_ScriptCallsEntityMethods);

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
