/*
 * Hands a C++ timer to a Lua function and checks that Clear, called from the script, empties it
 * and keeps its waiting actions from running.
 */
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Core/Timer/Timer.h"

#include <gtest/gtest.h>

namespace
{

TEST(TimerScriptTest, AScriptClearsATimerItIsGiven)
{
    Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
    Corvane::CHtmlLog::GetInstance().SetPath(testing::TempDir() + "TimerScriptTest.html");
    Corvane::Timer timer;
    int calls = 0;
    timer.Add([&] { ++calls; }, 1.0f, "test", false, 0.0f, -1.0f, false);
    timer.Add([&] { ++calls; }, 2.0f, "test", false, 0.0f, -1.0f, false);
    ASSERT_EQ(timer.GetActionCount(), 2u);

    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.RunString("function FixtureClear(timer) timer:Clear() end");
    scripts.CallFunction("FixtureClear", &timer);
    EXPECT_EQ(timer.GetActionCount(), 0u);
    timer.Update(5.0f);
    EXPECT_EQ(calls, 0);

    // Scripts cannot make timers of their own.
    EXPECT_FALSE(scripts.CallFunction<bool>("pcall", luabind::globals(scripts.GetLuaState())["Timer"]));
    // The script manager is a single instance that outlives the test, so the global function is
    // removed again.
    scripts.RunString("FixtureClear = nil");
}

} // namespace
