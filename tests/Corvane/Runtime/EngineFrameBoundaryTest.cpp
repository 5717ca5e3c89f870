// The frame function is where an error of script code called without the
// guard ends up: it is logged and the next frame runs.
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Runtime/Engine.h"
#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace
{

using Corvane::CScriptManager;
using OrvexFramework::CEngine;

// Runs what the test gives it in its update, as a script-driven entity would.
class Thrower : public OrvexFramework::CEntity
{
public:
    void Update(float) override
    {
        // Counted before the work, since an exception from it would skip anything after.
        ++updates;
        work();
    }
    std::function<void()> work;
    int updates = 0;
};

TEST(EngineFrameBoundaryTest, WhatEscapesAFrameIsLoggedAndTheGameGoesOn)
{
    testing_support::FakeHge fake;
    hgeOverrideForTesting(&fake);
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/velmora-frame-XXXXXX";
    const std::string folder = std::string(mkdtemp(tmpl)) + "/";
    const std::string ini = "frame-test-" + std::to_string(getpid()) + ".ini";
    // An empty description keeps details of the machine out of the log.
    Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
    {
        CEngine engine;
        engine.dataFolder = folder;
        engine.iniFile = ini;
        bool noAudio = false;
        ASSERT_TRUE(engine.Init(noAudio));

        CScriptManager& scripts = CScriptManager::GetInstance();
        lua_State* L = scripts.GetLuaState();
        scripts.RunString("function FixtureFrame() error('broken <frame>') end");
        // luabind leaves the error value on the Lua stack when a call throws. Unless the frame
        // function removes it, the stack grows with each failing frame.
        const int top = lua_gettop(L);

        auto* thrower = new Thrower;
        engine.GetEntityManager()->AddEntity(thrower);
        CEngine::FrameFunc(); // merges it

        struct Case
        {
            const char* name;
            std::function<void()> work;
            const char* logged;
        };
        const std::vector<Case> cases = {
            {"script called without the guard", [&] { luabind::call_function<void>(L, "FixtureFrame"); },
             "Caught in the frame function: script error: "},
            {"a program exception", [] { throw std::runtime_error("no <more>"); },
             "Caught in the frame function: no &lt;more&gt;"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            thrower->work = c.work;
            const int before = thrower->updates;
            // False tells HGE to keep running; true would end its main loop.
            EXPECT_FALSE(CEngine::FrameFunc());
            EXPECT_FALSE(CEngine::FrameFunc()); // the next frame runs too
            // The work throws in both frames, so two more updates show that the entity is still
            // called after the first error.
            EXPECT_EQ(thrower->updates, before + 2);
            EXPECT_EQ(lua_gettop(L), top);
            std::ifstream in(folder + "Log.html");
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The log keeps growing over the cases, so the expected texts have to differ. The
            // second also shows that "<more>" is escaped for HTML.
            EXPECT_NE(log.find(c.logged), std::string::npos);
        }
        // Stops the throwing before the script function goes away and the engine shuts down.
        thrower->work = [] {};
        scripts.RunString("FixtureFrame = nil");
    }
    hgeOverrideForTesting(nullptr);
    std::filesystem::remove_all(folder);
    std::filesystem::remove(ini);
}

} // namespace
