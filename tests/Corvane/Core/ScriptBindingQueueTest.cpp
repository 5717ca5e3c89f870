/*
 * Checks the queue of pending script registrations: entries run once, in the order added, when the
 * program next enters Lua, and one that throws does not hold back the rest. The queue and the
 * script manager are single objects shared by the whole program, so each test must leave the queue
 * empty.
 */
#include "Corvane/Core/ScriptBindingQueue.h"
#include "Corvane/Core/ScriptManager.h"

#include "Corvane/Core/HtmlLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using Corvane::CScriptBindingQueue;
using Corvane::CScriptManager;

TEST(ScriptBindingQueueTest, RunsInOrderOnceAndNestedEntriesFindItEmpty)
{
    // Entries queued elsewhere would otherwise run among the ones below and make the IsEmpty
    // checks depend on them.
    CScriptManager::GetInstance().ApplyPendingRegistrations(); // whatever the program queued
    CScriptBindingQueue& queue = CScriptBindingQueue::GetInstance();
    std::vector<std::string> ran;
    queue.Add(
        [&]
        {
            ran.push_back("first");
            // A registration reaches the state through GetLuaState, which runs
            // the queue again: it must find nothing to run.
            lua_State* L = CScriptManager::GetInstance().GetLuaState();
            EXPECT_NE(L, nullptr);
            return true;
        });
    queue.Add(
        [&]
        {
            ran.push_back("second");
            CScriptManager::GetInstance().GetLuaState();
            // Queued while the copy runs: waits for the next entry into Lua.
            CScriptBindingQueue::GetInstance().Add(
                [&]
                {
                    ran.push_back("late");
                    return true;
                });
            return true;
        });
    EXPECT_FALSE(queue.IsEmpty());

    CScriptManager::GetInstance().GetLuaState();
    // One entry into Lua ran both, although each entered Lua again itself. The entry added
    // meanwhile is still queued.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(queue.IsEmpty());

    CScriptManager::GetInstance().RunString("local x = 1");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "late"}));
    EXPECT_TRUE(queue.IsEmpty());

    // Entering Lua again with an empty queue must not repeat an entry, so the count stays at 3.
    // The entries hold references to ran, so none may outlive this test.
    CScriptManager::GetInstance().CallFunction("tostring", 1);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(ScriptBindingQueueTest, AFailingRegistrationDoesNotStopTheOthers)
{
    char name[] = "/tmp/queue_log_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
    Corvane::CHtmlLog::GetInstance().SetPath(name);

    CScriptBindingQueue& queue = CScriptBindingQueue::GetInstance();
    int ran = 0;
    queue.Add([]() -> bool { throw std::runtime_error("no <base> class"); });
    queue.Add([&] { return ++ran > 0; });
    // Runs the queue without entering Lua. The exception must end here, not reach the test.
    queue.RunPending();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(queue.IsEmpty());

    std::ifstream in(name);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name);
    // The log is HTML, so the angle brackets of the exception's text arrive escaped.
    EXPECT_NE(log.find("Script class registration failed: no &lt;base&gt; class"), std::string::npos);
}

} // namespace
