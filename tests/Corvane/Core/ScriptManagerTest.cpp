/*
 * Drives the one CScriptManager through its public calls: running text and files, calling
 * functions and methods with C++ arguments, publishing globals, stopping long scripts and
 * reporting errors. The Lua state outlives every test, so the fixture gives each one a new log
 * file and a recording console, then puts the manager's settings back. Most tests define the Lua
 * global Fixture, call it, and compare the result with the console lines, the log rows and the
 * height of the Lua stack. Script classes used here are bound through the binding queue, on the
 * first entry into Lua after they are queued.
 */
#include "Corvane/Core/ScriptManager.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/ScriptBindingQueue.h"
#include "Corvane/Core/ScriptManagerAccessor.h"
#include "platform/helpers/hgeVector.h"
#include "platform/os/CloseRequest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using Corvane::CScriptManager;

// A bound class of this test only, with a method a Lua class may override.
class TestThing
{
public:
    virtual ~TestThing() = default;
    // Virtual, so that a call made from C++ can end in a script's override by way of
    // TestThingWrapper.
    virtual std::string Describe() const { return "plain"; }
    int value = 0;
};

// Luabind creates this type in place of TestThing when a Lua class derives from it. A C++ call to
// Describe then goes to the wrapper, which looks the method up on the Lua object.
class TestThingWrapper : public TestThing, public luabind::wrap_base
{
public:
    std::string Describe() const override { return call<std::string>("Describe"); }
    // The qualified call skips virtual dispatch. A plain thing->Describe() would come back to the
    // wrapper, which would ask Lua again, find this default again and never end.
    static std::string DefaultDescribe(TestThing* thing) { return thing->TestThing::Describe(); }
};

// Bound as the list's push_back method, with the list as self. It takes the list by reference, so
// what a script adds lands in the caller's vector. The address of std::vector's own push_back
// would be ambiguous, as that method is overloaded.
void PushName(std::vector<std::string>& list, const std::string& name)
{
    list.push_back(name);
}

bool RegisterTestClasses()
{
    // This runs from the binding queue, and GetLuaState runs that queue too. The nested run finds
    // nothing to do, so the registration does not start itself again.
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // The game binds its vector class later; this test binds its own.
    if (!luabind::detail::class_registry::get_registry(L)->find_class(luabind::type_id(typeid(hgeVector))))
        luabind::module(L)[luabind::class_<hgeVector>("TestVector")
                               .def_readwrite("x", &hgeVector::x)
                               .def_readwrite("y", &hgeVector::y)];
    // Describe is bound with two functions: the virtual one for calls on an object, and the
    // default that a Lua class gets when it does not override the method.
    luabind::module(L)[luabind::class_<TestThing, TestThingWrapper>("TestThing")
                           .def(luabind::constructor<>())
                           .def("Describe", &TestThing::Describe, &TestThingWrapper::DefaultDescribe)
                           .def_readwrite("value", &TestThing::value),
                       luabind::class_<std::vector<std::string>>("TestNameList").def("push_back", &PushName)];
    return true;
}

// Records what the console would show.
class RecordingConsole : public Corvane::IScriptConsole
{
public:
    // Keeps one entry for each report, so a test can count reports as well as read them.
    void ShowScriptError(const std::string& message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

class ScriptManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs before each test, but the classes must be bound just once in the shared
        // state. The static's initialiser runs on the first pass only.
        static const bool registered = []
        {
            Corvane::CScriptBindingQueue::GetInstance().Add(&RegisterTestClasses);
            return true;
        }();
        (void)registered;
        // mkstemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/script_log_XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        // Only the name is needed; the log opens the file by its path.
        close(fd);
        logPath = name;
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(logPath);
        scripts.SetConsole(&console);
        // The record of repeated errors belongs to the manager and outlasts a test. Without this,
        // an error raised earlier from the same place could be counted instead of shown.
        scripts.ForgetRepeatedErrors();
        // This enters Lua, so the classes queued above are bound from here on. It has to come
        // before the stack height is taken.
        L = scripts.GetLuaState();
        // The state is shared, so its stack need not be empty. Tests compare against this height
        // and not against zero.
        top = lua_gettop(L);
    }
    void TearDown() override
    {
        // The time limit and the ending flag live in the manager, so a value left by one test
        // would stop scripts in the next.
        scripts.SetCallTimeLimit(0);
        scripts.SetEnding(false);
        scripts.ForgetRepeatedErrors();
        // A test may install a clock that refers to one of its local variables. That variable is
        // gone by now, so the manager must not keep the clock.
        scripts.SetRepeatClock(&platform::hge::RepeatFilter::SteadySeconds);
        (void)platform::os::CloseRequest::Take();
        EXPECT_EQ(lua_gettop(L), top) << "the Lua stack grew";
        // The console is a member of the fixture and dies with it, while the manager lives on. The
        // pointer has to be dropped first.
        scripts.SetConsole(nullptr);
        // Fixture may hold a function, a table or a pointer to a C++ object of the test, none of
        // which should reach the next one.
        scripts.RunString("Fixture = nil");
        std::remove(logPath.c_str());
    }

    std::string LogText() const
    {
        // Reads the whole file anew at each call, so the text includes rows written since the last
        // look.
        std::ifstream in(logPath);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Error rows of script errors written so far.
    int LuaErrorRows() const
    {
        // Counts the marker that opens a script error's row. Log entries without it, such as a
        // call refused for an unregistered class, are not counted.
        const std::string text = LogText();
        int count = 0;
        for (std::size_t at = text.find("<strong>Lua error:</strong>"); at != std::string::npos;
             at = text.find("<strong>Lua error:</strong>", at + 1))
            ++count;
        return count;
    }

    // Runs the code, which sets Fixture.result, with package.path restored
    // afterwards from SavedPath; the result, or "(none)" when it is not text.
    // The code must raise no error.
    std::string ResultOf(const std::string& code)
    {
        // Lines from an earlier snippet are dropped, so the check after the run concerns this code
        // alone.
        console.lines.clear();
        // Everything runs as one chunk, so package.path is put back only if the code gets to its
        // end, and the code must not finish with a return. Clearing the result first keeps a
        // snippet that sets nothing from passing with the previous value. Fixture must already be
        // a table and SavedPath must be set.
        scripts.RunString("Fixture.result = nil " + code + " package.path = SavedPath");
        EXPECT_TRUE(console.lines.empty()) << console.lines.front();
        luabind::object result = luabind::globals(L)["Fixture"]["result"];
        // A number is not accepted as text here, which is why the snippets pass numbers and
        // booleans through tostring.
        return luabind::type(result) == LUA_TSTRING ? luabind::object_cast<std::string>(result) : "(none)";
    }

    CScriptManager& scripts = CScriptManager::GetInstance();
    RecordingConsole console;
    lua_State* L = nullptr;
    int top = 0;
    std::string logPath;
};

// One way to raise a script error: setup prepares the globals, act makes the failing call, and the
// console line must contain expectedMessagePart.
struct ErrorCase
{
    const char* name;
    const char* setup;
    std::function<void(CScriptManager&)> act;
    const char* expectedMessagePart;
};

TEST_F(ScriptManagerTest, EveryScriptErrorIsShownOnceAndTheCallerCarriesOn)
{
    // Where an act also checks a result, it expects the default of the requested type: false for a
    // bool, an empty string for text. The message must carry the script's own values: 'bad '
    // joined to the argument "arg" gives "bad arg", and a dt of 0.25 is passed on exactly, since a
    // float holds it without rounding.
    const std::vector<ErrorCase> cases = {
        {"syntax error", "", [](CScriptManager& s) { s.RunString("x = = 1"); }, "unexpected symbol"},
        {"runtime error in a chunk", "", [](CScriptManager& s) { s.RunString("error('boom in chunk')"); },
         "boom in chunk"},
        {"undefined global", "",
         [](CScriptManager& s) { EXPECT_FALSE(s.CallFunction<bool>("NoSuchFunctionAnywhere")); },
         "attempt to call"},
        {"function that raises", "function Fixture(a) error('bad ' .. a) end",
         [](CScriptManager& s) { EXPECT_EQ(s.CallFunction<std::string>("Fixture", "arg"), ""); }, "bad arg"},
        {"missing method", "Fixture = {}",
         [](CScriptManager& s)
         {
             luabind::object object = luabind::globals(s.GetLuaState())["Fixture"];
             EXPECT_FALSE(s.CallMethod<bool>(object, "OnNothing", 1.0f));
         },
         "attempt to call"},
        {"method on no object", "",
         [](CScriptManager& s) { s.CallMethod(luabind::object(), "OnUpdate", 0.5f); }, "of a nil value"},
        {"method that raises", "Fixture = { OnUpdate = function(self, dt) error('dt was ' .. dt) end }",
         [](CScriptManager& s)
         { s.CallMethod(luabind::globals(s.GetLuaState())["Fixture"], "OnUpdate", 0.25f); },
         "dt was 0.25"},
        {"error with a table value", "function Fixture() error({}) end",
         [](CScriptManager& s) { s.CallFunction("Fixture"); }, ""},
    };
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        scripts.RunString(c.setup);
        // Clears after setup and before act, so that only the failing call is judged.
        console.lines.clear();
        // The log grows through the whole loop, so the row count is compared with the one before
        // the call.
        const int rowsBefore = LuaErrorRows();
        c.act(scripts);
        EXPECT_EQ(LuaErrorRows(), rowsBefore + 1);
        // Exactly one line: an error reported both where it is raised and where the call returns
        // would give two. The assertion stops the test before an empty list is indexed.
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(console.lines[0].find(c.expectedMessagePart), std::string::npos) << console.lines[0];
        EXPECT_EQ(lua_gettop(L), top);
        // The state still works.
        EXPECT_EQ(scripts.CallFunction<std::string>("tostring", 7), "7");
    }
}

// An error value that is not text is named by its type, with the text its
// __tostring gives when that works; a __tostring that fails or gives no text
// does not stop the report.
TEST_F(ScriptManagerTest, AnErrorValueThatIsNotTextIsDescribed)
{
    // raise is the statement that fails; described is how the report must begin.
    struct Case
    {
        const char* raise;
        const char* described;
    };
    // The last case passes level 0, which asks Lua for no position in front of the value. A number
    // counts as text, so it is shown as 12.5 and not by its type.
    const Case cases[] = {
        {"error({})", "(error object is a table value)"},
        {"error(nil)", "(error object is a nil value)"},
        {"error(true)", "(error object is a boolean value)"},
        {"error(setmetatable({}, { __tostring = function() return 'a described table' end }))",
         "(error object is a table value: a described table)"},
        {"error(setmetatable({}, { __tostring = function() error('tostring broke') end }))",
         "(error object is a table value)"},
        {"error(setmetatable({}, { __tostring = function() return {} end }))",
         "(error object is a table value)"},
        {"error(TestThing())", "(error object is a userdata value"},
        {"error(12.5, 0)", "12.5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raise);
        console.lines.clear();
        const int rowsBefore = LuaErrorRows();
        scripts.RunString(std::string("function Fixture() ") + c.raise + " end");
        scripts.CallFunction("Fixture");
        EXPECT_EQ(LuaErrorRows(), rowsBefore + 1);
        ASSERT_EQ(console.lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a "begins with" test. The
        // userdata case needs it: its expected text stops before the closing bracket, because what
        // follows is not fixed.
        EXPECT_EQ(console.lines[0].rfind(c.described, 0), 0u) << console.lines[0];
        EXPECT_NE(LogText().find("<strong>Lua error:</strong> " + std::string(c.described)),
                  std::string::npos);
        EXPECT_EQ(lua_gettop(L), top);
    }
}

// Lua's own file functions find files the way every loader of the program
// does: backslashes and any letter case reach the file on disk.
TEST_F(ScriptManagerTest, LuasFileFunctionsTakeTheProgramsSpellingOfFileNames)
{
    testing_support::TempFolder folder;
    // Returns 'menu' followed by its own arguments. dofile passes none, so the second value is
    // nil; a function from loadfile called with 'x' gives "menu x". The counter records how often
    // the file ran.
    folder.Write("scripts/menu.lua", "MenuRuns = (MenuRuns or 0) + 1 return 'menu', ...");
    folder.Write("scripts/env.lua", "return answer");
    folder.Write("lib/sub/helper.lua", "module(..., package.seeall)\n"
                                       "function Hello() return 'hello from ' .. _NAME end");
    folder.Write("lib/broken.lua", "local = 1");
    // The path is put in long brackets, where Lua takes backslashes literally. SavedPath is what
    // ResultOf restores after each snippet.
    scripts.RunString("Fixture = {} Base = [[" + folder.Path() + "]] SavedPath = package.path");
    struct Case
    {
        const char* what;
        std::string code; // sets Fixture.result
        const char* expected;
    };
    // The files were written with lower-case names and are asked for in other spellings. Inside
    // Lua's long brackets, a C++ "\\" is the one backslash the script sees. Inside Lua's quotes it
    // takes "\\\\", since Lua reads an escape there as well. The cases of missing or broken files
    // check that the failure keeps the form of Lua's own functions: nil and a message from
    // loadfile, an error from dofile and require.
    const std::vector<Case> cases = {
        {"dofile, backslashes and mixed case",
         "local a, b = dofile(Base .. [[\\Scripts\\Menu.LUA]]) Fixture.result = a .. ' ' .. tostring(b)",
         "menu nil"},
        {"loadfile, then called with arguments",
         "local f = loadfile(Base .. [[\\SCRIPTS\\menu.lua]]) local a, b = f('x') Fixture.result = a .. ' ' "
         ".. b",
         "menu x"},
        {"loadfile with a mode and an environment",
         "Fixture.result = tostring(loadfile(Base .. [[\\Scripts\\Env.lua]], 't', { answer = 42 })())", "42"},
        {"loadfile refusing text in binary mode",
         "local f, message = loadfile(Base .. [[\\Scripts\\Env.lua]], 'b') "
         "Fixture.result = tostring(f) .. ' ' .. tostring(message:find('attempt to load a text chunk') ~= "
         "nil)",
         "nil true"},
        {"loadfile of no file",
         "local f, message = loadfile(Base .. [[\\Scripts\\None.lua]]) "
         "Fixture.result = tostring(f) .. ' ' .. tostring(message:find('cannot open') ~= nil)",
         "nil true"},
        {"dofile of no file", "Fixture.result = tostring(pcall(dofile, Base .. [[\\Scripts\\None.lua]]))",
         "false"},
        {"require of a module of a sub-folder, made by module()",
         "package.path = Base .. '/?.lua;' .. SavedPath "
         "local m = require('Lib.Sub.Helper') "
         "Fixture.result = m.Hello() .. ' ' .. tostring(Lib.Sub.Helper == m) .. ' ' .. "
         "tostring(require('Lib.Sub.Helper') == m)",
         "hello from Lib.Sub.Helper true true"},
        {"require of a module of backslashes",
         "package.path = Base .. '\\\\?.LUA;' .. SavedPath "
         "Fixture.result = tostring(require('Lib\\\\Sub\\\\Helper')._NAME)",
         "Lib\\Sub\\Helper"},
        {"require of no module",
         "package.path = Base .. '/?.lua' "
         "local ok, message = pcall(require, 'Lib.None') "
         "Fixture.result = tostring(ok) .. ' ' .. tostring(message:find('no file', 1, true) ~= nil)",
         "false true"},
        {"require of a module that does not load",
         "package.path = Base .. '/?.lua' "
         "local ok, message = pcall(require, 'Lib.Broken') "
         "Fixture.result = tostring(ok) .. ' ' .. tostring(message:find('error loading module', 1, true) ~= "
         "nil)",
         "false true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResultOf(c.code), c.expected);
    }
    // One run by dofile and one by calling what loadfile returned. Loading alone does not run the
    // file, and a failed lookup adds nothing.
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["MenuRuns"]), 2);
    // module() and require leave entries in the globals and in package.loaded. The state is
    // shared, so a later require of the same name would get the old module without looking for a
    // file.
    scripts.RunString("Base = nil SavedPath = nil MenuRuns = nil Lib = nil "
                      "package.loaded['Lib.Sub.Helper'] = nil package.loaded['Lib\\\\Sub\\\\Helper'] = nil "
                      "_G['Lib\\\\Sub\\\\Helper'] = nil");
}

// Found through the program's spelling, a file is still named as the script
// spelt it: in the failures of dofile, loadfile and require, and as the chunk
// name of what they load (tracebacks), as Lua's own functions name it.
TEST_F(ScriptManagerTest, LuasFileFunctionsNameTheFileAsTheScriptSpeltIt)
{
    testing_support::TempFolder folder;
    folder.Write("scripts/where.lua", "return debug.getinfo(1, 'S').source");
    folder.Write("scripts/fails.lua", "\n\nerror('fails here')");
    folder.Write("scripts/bad.lua", "#!/usr/bin/lua\nlocal = 1");
    // require calls a module's chunk with the module's name and the file it was found in;
    // select(2, ...) keeps the file.
    folder.Write("lib/where.lua", "return { source = debug.getinfo(1, 'S').source, file = select(2, ...) }");
    folder.Write("lib/broken.lua", "local = 1");
    // The file starts with a UTF-8 byte order mark, which is not Lua code and has to be skipped.
    // The last hex escape ends before the r, as r is not a hex digit.
    folder.Write("scripts/bom.lua", "\xEF\xBB\xBFreturn 'after the mark'");
    const std::string base = folder.Path();
    scripts.RunString("Fixture = {} Base = [[" + base + "]] SavedPath = package.path");
    struct Case
    {
        const char* what;
        std::string code; // sets Fixture.result
        std::string expected;
    };
    // An "@" at the start of a chunk's source tells Lua that the rest is a file name. For require,
    // the dot in 'Lib.Where' becomes a slash while the backslash of the template stays, hence
    // "\Lib/Where.LUA". The expected texts are compared whole, so a path changed to the spelling
    // on disk would fail.
    const std::vector<Case> cases = {
        {"loadfile of no file", "Fixture.result = select(2, loadfile(Base .. [[\\Scripts\\Nope.LUA]]))",
         "cannot open " + base + "\\Scripts\\Nope.LUA: No such file or directory"},
        {"dofile of no file", "Fixture.result = select(2, pcall(dofile, Base .. [[\\Scripts\\Nope.LUA]]))",
         "cannot open " + base + "\\Scripts\\Nope.LUA: No such file or directory"},
        {"loadfile of a syntax error, after a first line of #",
         "Fixture.result = select(2, loadfile(Base .. [[\\Scripts\\Bad.LUA]]))",
         base + "\\Scripts\\Bad.LUA:2: <name> expected near '='"},
        {"dofile of a run error",
         "Fixture.result = select(2, pcall(dofile, Base .. [[\\SCRIPTS\\fails.lua]]))",
         base + "\\SCRIPTS\\fails.lua:3: fails here"},
        {"the chunk name of dofile", "Fixture.result = dofile(Base .. [[\\Scripts\\Where.LUA]])",
         "@" + base + "\\Scripts\\Where.LUA"},
        {"the chunk name of loadfile", "Fixture.result = loadfile(Base .. '/SCRIPTS//where.lua')()",
         "@" + base + "/SCRIPTS//where.lua"},
        {"the chunk name of require and the file its loader is given",
         "package.path = Base .. '\\\\?.LUA' local m = require('Lib.Where') "
         "Fixture.result = m.source .. ' ' .. m.file",
         "@" + base + "\\Lib/Where.LUA " + base + "\\Lib/Where.LUA"},
        {"a byte order mark", "Fixture.result = dofile(Base .. [[\\Scripts\\BOM.lua]])", "after the mark"},
        {"a precompiled chunk after a first line of #",
         "local out = io.open(Base .. '/scripts/dumped.luac', 'wb') "
         "out:write('#!/usr/bin/lua\\n', string.dump(function() return 'dumped' end)) out:close() "
         "Fixture.result = loadfile(Base .. [[\\Scripts\\Dumped.LUAC]], 'b')()",
         "dumped"},
        {"require of a module that does not load",
         "package.path = Base .. '\\\\?.LUA' Fixture.result = select(2, pcall(require, 'Lib.Broken'))",
         "error loading module 'Lib.Broken' from file '" + base + "\\Lib/Broken.LUA':\n\t" + base +
             "\\Lib/Broken.LUA:1: <name> expected near '='"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResultOf(c.code), c.expected);
    }
    // Forgets the module, so that a later require of this name searches again.
    scripts.RunString("Base = nil SavedPath = nil package.loaded['Lib.Where'] = nil");

    // The program's own script files likewise.
    console.lines.clear();
    scripts.RunFile(base + "\\Scripts\\Fails.LUA");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0], base + "\\Scripts\\Fails.LUA:3: fails here");
}

TEST_F(ScriptManagerTest, ASyntaxErrorInAFileIsShownOnce)
{
    char name[] = "/tmp/script_test_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The stream is a temporary, destroyed at the end of the statement, so the text is on disk
        // before RunFile opens the file.
        std::ofstream(name) << "local a = \n function (";
    }
    scripts.RunFile(name);
    std::remove(name);
    // The log file is new for each test, so the total can be compared directly.
    EXPECT_EQ(LuaErrorRows(), 1);
    // The log's own error heading must stand directly before the marker, with nothing between
    // them.
    EXPECT_NE(
        LogText().find("<FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT><strong>Lua error:</strong>"),
        std::string::npos);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find(name), std::string::npos);

    console.lines.clear();
    // A file that cannot be opened is reported like a script error and does not throw.
    scripts.RunFile("/tmp/no/such/script.lua");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("cannot open"), std::string::npos);
}

TEST_F(ScriptManagerTest, UserdataIsAlignedForTheBindingLibrary)
{
    for (std::size_t size : {1u, 24u, 100u})
    {
        // Luabind builds C++ objects inside userdata blocks, so a block must suit the strictest
        // standard alignment. Several sizes are tried because the position of a block may depend
        // on its size. It stays on the stack until its address has been checked, so Lua cannot
        // collect it.
        void* block = lua_newuserdata(L, size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        lua_pop(L, 1);
    }
}

TEST_F(ScriptManagerTest, TheAccessorReachesTheOneManager)
{
    // Compares addresses, so an accessor that returned another manager of equal content would
    // fail.
    EXPECT_EQ(&Corvane::CScriptManagerAccessor().Get(), &scripts);
}

TEST_F(ScriptManagerTest, ChunkResultsAreDropped)
{
    // A chunk may return values that nobody asked for. Left on the stack, they would pile up with
    // every chunk the program runs.
    scripts.RunString("return 1, 2");
    scripts.RunString("return {}, 'x', 3");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(ScriptManagerTest, UnconvertibleResultsGiveTheDefaultWithoutAReport)
{
    struct Case
    {
        const char* body;
    };
    // Covers nil, a table, no value and a function: the call itself succeeds, but none of them
    // converts to text, bool or int. That is no script error, so the caller gets the default and
    // nothing is shown.
    for (const char* body : {"return nil", "return {}", "", "return function() end"})
    {
        SCOPED_TRACE(body);
        scripts.RunString(std::string("function Fixture() ") + body + " end");
        EXPECT_EQ(scripts.CallFunction<std::string>("Fixture"), "");
        EXPECT_FALSE(scripts.CallFunction<bool>("Fixture"));
        EXPECT_EQ(scripts.CallFunction<int>("Fixture"), 0);
        // An object can hold whatever the script returned, so there is no default to compare with.
        // The check is only that no number came out.
        EXPECT_FALSE(scripts.CallFunction<luabind::object>("Fixture").is_valid() &&
                     luabind::type(scripts.CallFunction<luabind::object>("Fixture")) == LUA_TNUMBER);
    }
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(ScriptManagerTest, ObjectResultsAreNilWhenTheCallFails)
{
    // The failed call gives an object holding nil, which a caller can test by type as it would a
    // factory that returned nothing. The failure is still reported once.
    luabind::object result = scripts.CallFunction<luabind::object>("NoSuchFactory", "level1");
    EXPECT_EQ(luabind::type(result), LUA_TNIL);
    EXPECT_EQ(console.lines.size(), 1u);

    scripts.RunString("function Fixture(name) return { name = name } end");
    result = scripts.CallFunction<luabind::object>("Fixture", "level1");
    ASSERT_EQ(luabind::type(result), LUA_TTABLE);
    EXPECT_EQ(luabind::object_cast<std::string>(result["name"]), "level1");
}

TEST_F(ScriptManagerTest, ArgumentsAndResultsOfEachKind)
{
    // Fixture turns each argument into text and joins them with commas, so one string shows both
    // the order and the kind of what arrived.
    scripts.RunString("function Fixture(...) local t = {} for i = 1, select('#', ...) do "
                      "t[i] = tostring((select(i, ...))) end return table.concat(t, ',') end");
    const std::string text = "bytes";
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture"), "");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", 3), "3");
    // 0.5 and 2.25 are exact in binary, so widening the float to Lua's double does not change how
    // it prints. A value such as 0.1f would show its rounding.
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", 0.5f, 2.25, true), "0.5,2.25,true");
    EXPECT_EQ(scripts.CallFunction<std::string>("Fixture", "literal", text, false), "literal,bytes,false");

    scripts.RunString("function Fixture(a, b) return a * b end");
    EXPECT_FLOAT_EQ(scripts.CallFunction<float>("Fixture", 1.5f, 4), 6.0f);
    EXPECT_EQ(scripts.CallFunction<int>("Fixture", 6, 7), 42);
    EXPECT_DOUBLE_EQ(scripts.CallFunction<double>("Fixture", 0.1, 10.0), 1.0);

    scripts.RunString(
        "Fixture = { scale = 3 } function Fixture:Mul(a, b, c) return self.scale * a * b * c end");
    luabind::object object = luabind::globals(L)["Fixture"];
    // The object arrives as self, ahead of the three arguments: 3 * 1 * 2 * 3 = 18.
    EXPECT_EQ(scripts.CallMethod<int>(object, "Mul", 1, 2, 3), 18);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(ScriptManagerTest, TheScriptFillsAVectorPassedByReference)
{
    // The entry already present must survive, which shows that the script adds to this vector and
    // not to a copy or a new one.
    std::vector<std::string> names{"kept"};
    scripts.RunString("function Fixture(list, extra) list:push_back('key') list:push_back(extra) end");
    scripts.CallFunction("Fixture", names, "candle");
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "key", "candle"}));

    scripts.RunString("Fixture = {} function Fixture:Fill(list) list:push_back(tostring(self)) end");
    names.clear();
    scripts.CallMethod(luabind::globals(L)["Fixture"], "Fill", names);
    // Only the number of entries is checked, as the text of a table holds its address and changes
    // from run to run.
    EXPECT_EQ(names.size(), 1u);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(ScriptManagerTest, VectorValuesReachTheScriptAsCopies)
{
    // The script keeps the second vector in self.kept, so it can be looked at after the call has
    // ended.
    scripts.RunString("Fixture = {} function Fixture:OnMouseMove(from, to) self.kept = to "
                      "return from.x .. ',' .. from.y .. '>' .. to.x .. ',' .. to.y end");
    luabind::object object = luabind::globals(L)["Fixture"];
    hgeVector to(3, 4);
    EXPECT_EQ(scripts.CallMethod<std::string>(object, "OnMouseMove", hgeVector(1, 2), to), "1,2>3,4");
    // Changes the C++ vector after the call. The kept x is still 3, so the script holds its own
    // copy and would not be left with a reference to a variable that has gone.
    to.x = 99;
    EXPECT_FLOAT_EQ(luabind::object_cast<float>(object["kept"]["x"]), 3.0f);
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
}

TEST_F(ScriptManagerTest, PointerResultsAreNullUnlessTheScriptGivesAnObject)
{
    struct Case
    {
        const char* body;
        bool reported;
    };
    // A value of another type gives a null pointer in silence; only the raised error is reported.
    // Callers therefore need one null test for both outcomes.
    const std::vector<Case> cases = {
        {"return nil", false}, {"return 5", false}, {"return {}", false}, {"error('no object')", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        console.lines.clear();
        scripts.RunString(std::string("function Fixture() ") + c.body + " end");
        EXPECT_EQ(scripts.CallFunction<TestThing*>("Fixture"), nullptr);
        EXPECT_EQ(console.lines.size(), c.reported ? 1u : 0u);
    }

    TestThing thing;
    thing.value = 3;
    // Published by pointer, so script and program share one object: 3 * 2 is seen as 6 in C++.
    // Fixture is redefined below, before thing goes out of scope.
    scripts.SetGlobal("Fixture", &thing);
    scripts.RunString("Fixture.value = Fixture.value * 2");
    EXPECT_EQ(thing.value, 6);
    scripts.RunString("function Fixture(t) return t end");
    // The very same address must come back, not that of a copy.
    EXPECT_EQ(scripts.CallFunction<TestThing*>("Fixture", &thing), &thing);
}

TEST_F(ScriptManagerTest, ALuaClassOverridesAMethodOfABoundClass)
{
    // __init of the base is called first, because it creates the C++ part that self.value writes
    // to.
    scripts.RunString(R"lua(
        class 'FixtureThing' (TestThing)
        function FixtureThing:__init() TestThing.__init(self) self.value = 9 end
        function FixtureThing:Describe() return "scripted " .. self.value end
        function Fixture() return FixtureThing() end
    )lua");
    // made keeps the Lua object alive; the pointer taken from it is valid only as long as that.
    luabind::object made = scripts.CallFunction<luabind::object>("Fixture");
    TestThing* thing = luabind::object_cast<TestThing*>(made);
    ASSERT_NE(thing, nullptr);
    // A virtual call from C++: the wrapper finds the Lua override, which reads the value set in
    // __init and gives "scripted 9".
    EXPECT_EQ(thing->Describe(), "scripted 9");
    EXPECT_EQ(scripts.CallMethod<std::string>(made, "Describe"), "scripted 9");

    TestThing plain;
    // An object made in C++ has no Lua class behind it, so the same method name leads to the C++
    // body.
    EXPECT_EQ(scripts.CallMethod<std::string>(luabind::object(L, &plain), "Describe"), "plain");
    EXPECT_TRUE(console.lines.empty()) << console.lines[0];
    scripts.RunString("FixtureThing = nil collectgarbage()");
}

TEST_F(ScriptManagerTest, AnObjectOfAnUnboundClassIsLoggedNotPassed)
{
    // Never bound to Lua, so luabind has no way to turn a pointer to it into a script value.
    struct Unbound
    {
        int n = 0;
    } unbound;
    scripts.SetGlobal("Fixture", &unbound);
    // The failed conversion leaves nil in the global, not a half-made value.
    EXPECT_EQ(luabind::type(luabind::globals(L)["Fixture"]), LUA_TNIL);
    scripts.RunString("function Fixture(x) error('must not run') end");
    // The argument fails to convert before the call is made. If the function ran all the same, its
    // error would appear on the console.
    scripts.CallFunction("Fixture", &unbound);
    EXPECT_TRUE(console.lines.empty());
    EXPECT_NE(LogText().find("Script call 'Fixture' failed: Trying to use unregistered class"),
              std::string::npos);
}

TEST_F(ScriptManagerTest, SetGlobalPublishesAValue)
{
    scripts.SetGlobal("Fixture", 12);
    // Reading the global back and passing it to tostring shows that the script side sees the same
    // value.
    EXPECT_EQ(scripts.CallFunction<std::string>("tostring", luabind::globals(L)["Fixture"]), "12");
    scripts.SetGlobal("Fixture", std::string("name"));
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(L)["Fixture"]), "name");
}

TEST_F(ScriptManagerTest, ScriptsWrittenForLua51Run)
{
    // Uses library functions that newer Lua versions dropped. The first entries are the table's
    // length 3 and 7 mod 3 = 1. The last function saves _G in a local before setfenv swaps its
    // globals, as the name would be unknown afterwards. Its assignment to answer then lands in the
    // new table, so the real global is nil while the function reads 42: "nil/42".
    scripts.RunString(R"lua(
        local t = { 10, 20, 30 }
        local out = {}
        out[#out + 1] = table.getn(t)
        out[#out + 1] = math.mod(7, 3)
        for word in string.gfind("one two", "%a+") do out[#out + 1] = word end
        out[#out + 1] = select('#', unpack(t))
        out[#out + 1] = loadstring("return 5")()

        -- setfenv on a function and on the running level
        local function reader() return value end
        setfenv(reader, { value = "sandboxed" })
        out[#out + 1] = reader()
        out[#out + 1] = tostring(value)
        out[#out + 1] = tostring(getfenv(reader).value)
        out[#out + 1] = tostring(getfenv(1) == _G)
        out[#out + 1] = tostring(getfenv() == _G)

        local function sandboxed()
          local G = _G
          setfenv(1, { tostring = tostring })
          answer = 42
          return G.tostring(G.answer) .. "/" .. tostring(answer)
        end
        out[#out + 1] = sandboxed()
        Fixture = table.concat(out, ",")
    )lua");
    EXPECT_TRUE(console.lines.empty()) << (console.lines.empty() ? "" : console.lines[0]);
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(L)["Fixture"]),
              "3,1,one,two,3,5,sandboxed,nil,sandboxed,true,true,nil/42");
    // Checks from C++ as well that the assignment did not leak into the real globals.
    EXPECT_EQ(luabind::type(luabind::globals(L)["answer"]), LUA_TNIL);
}

TEST_F(ScriptManagerTest, ABoundaryCatchesWhatEscapesAndTheGameGoesOn)
{
    scripts.RunString("function Fixture() error('unguarded') end");
    struct Case
    {
        const char* name;
        std::function<void()> work;
        const char* logged;
        int luaRows;
    };
    // The work calls luabind directly, without the manager's own guard, so its exceptions reach
    // RunBoundary. Only the first case is a script error and adds a row with the Lua marker; the
    // others are logged as plain text, with markup escaped. The thrown int shows that even
    // something not derived from std::exception is caught.
    const std::vector<Case> cases = {
        {"script called without the guard", [&] { luabind::call_function<void>(L, "Fixture"); },
         "Caught in frame: script error: [string", 1},
        {"wrong result type without the guard",
         [&] { luabind::call_function<CScriptManager*>(L, "tostring", 1).operator CScriptManager*(); },
         "Caught in frame: script value of the wrong type", 0},
        {"an exception of the program", [] { throw std::runtime_error("bad <state>"); },
         "Caught in frame: bad &lt;state&gt;", 0},
        {"something else", [] { throw 7; }, "Caught in frame: unknown exception", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int rowsBefore = LuaErrorRows();
        // The name given here appears in the log as "Caught in frame", and false tells the caller
        // that the work did not finish.
        EXPECT_FALSE(CScriptManager::RunBoundary("frame", c.work));
        EXPECT_EQ(LuaErrorRows(), rowsBefore + c.luaRows);
        EXPECT_NE(LogText().find(c.logged), std::string::npos);
        // A script error thrown by luabind leaves its message on the Lua stack, which the boundary
        // has to remove.
        EXPECT_EQ(lua_gettop(L), top);
    }
    EXPECT_TRUE(CScriptManager::RunBoundary("frame", [] {}));
}

TEST_F(ScriptManagerTest, AConsoleThatFailsToShowAnErrorDoesNotLoop)
{
    class FailingConsole : public Corvane::IScriptConsole
    {
    public:
        void ShowScriptError(const std::string& message) override
        {
            lines.push_back(message);
            // Raises a second script error while the first is being shown. Passing it to the
            // console again would call this method without end.
            CScriptManager::GetInstance().RunString("error('console broke')");
        }
        std::vector<std::string> lines;
    } failing;
    scripts.SetConsole(&failing);
    scripts.RunString("error('first')");
    EXPECT_EQ(failing.lines.size(), 1u);
    // Both errors reach the log, although the console was given only the first.
    EXPECT_EQ(LuaErrorRows(), 2);
    // The failing console is a local object, so the manager is pointed away from it before it is
    // destroyed.
    scripts.SetConsole(&console);
}

TEST_F(ScriptManagerTest, AnErrorBeforeTheConsoleExistsReachesTheLog)
{
    scripts.SetConsole(nullptr);
    scripts.RunString("error('too early')");
    EXPECT_EQ(LuaErrorRows(), 1);
    EXPECT_TRUE(console.lines.empty());
}

// The errors of a start-up, raised before the console exists, reach the
// console once it is set: the last few, each of bounded length, oldest first,
// and only once. Without the keeping they reach only the logs.
TEST_F(ScriptManagerTest, ErrorsKeptBeforeTheConsoleExistsAreShownWhenItIsSet)
{
    scripts.SetConsole(nullptr);
    // Keeping is not switched on yet, so this one must not turn up later. Level 0 leaves out the
    // position, which lets the texts be compared exactly.
    scripts.RunString("error('not kept', 0)");
    scripts.KeepEarlyErrors(true);
    // Two more than the manager keeps, so that the oldest must give way.
    const size_t raised = CScriptManager::MAX_KEPT_ERRORS + 2;
    for (size_t i = 0; i < raised; ++i)
        scripts.RunString("error('early " + std::to_string(i) + "', 0)");
    scripts.RunString("error(string.rep('x', 100000), 0)");
    // The two extra rows are the error raised before keeping began and the long one. The limits on
    // number and length apply to the console, not to the count of rows.
    EXPECT_EQ(LuaErrorRows(), int(raised) + 2); // every one logged at once
    EXPECT_TRUE(console.lines.empty());

    scripts.SetConsole(&console);
    ASSERT_EQ(console.lines.size(), CScriptManager::MAX_KEPT_ERRORS);
    // The long error takes the last place, so one fewer of the numbered ones remains. raised is
    // the maximum plus 2, which makes the first number kept 3: errors 0, 1 and 2 have been pushed
    // out.
    for (size_t i = 0; i + 1 < console.lines.size(); ++i)
        EXPECT_EQ(console.lines[i],
                  "early " + std::to_string(raised - CScriptManager::MAX_KEPT_ERRORS + 1 + i));
    // The message of 100000 characters is cut to the length limit.
    EXPECT_EQ(console.lines.back(), std::string(CScriptManager::MAX_KEPT_ERROR_LENGTH, 'x'));

    // Shown once; after the console came, nothing more is kept.
    console.lines.clear();
    // Taking the console away again does not restart the keeping, which ended when a console was
    // set.
    scripts.SetConsole(nullptr);
    scripts.RunString("error('after the console', 0)");
    scripts.SetConsole(&console);
    EXPECT_TRUE(console.lines.empty());

    // Given up before a console came: dropped.
    scripts.SetConsole(nullptr);
    scripts.KeepEarlyErrors(true);
    scripts.RunString("error('dropped', 0)");
    // Switching the keeping off also discards what was held, so the console set next shows
    // nothing.
    scripts.KeepEarlyErrors(false);
    scripts.SetConsole(&console);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(ScriptManagerTest, ErrorReportUsesTheTracebackOfTheErrorPoint)
{
    scripts.RunString("function Inner() error('deep <b>') end function Fixture() Inner() end");
    scripts.CallFunction("Fixture");
    ASSERT_EQ(console.lines.size(), 1u);
    // Lua names a chunk run from text by its source, cut short with dots. The console gets plain
    // text, so the angle brackets are not escaped here.
    EXPECT_EQ(console.lines[0], "[string \"function Inner() error('deep <b>') end functi...\"]:1: deep <b>");
    const std::string log = LogText();
    EXPECT_NE(log.find("<strong>stack traceback:</strong><br />"), std::string::npos);
    // Inner is on the call stack only until the error unwinds it, so its name shows that the
    // traceback was taken at the moment of the error.
    EXPECT_NE(log.find("in function 'Inner'"), std::string::npos);
    EXPECT_NE(log.find("deep &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(log.find("deep <b>"), std::string::npos);
}

// A script that never returns is stopped, however it tries to go on: the
// call returns its default, the report names the callback and the line the
// script had reached, and the state works afterwards.
TEST_F(ScriptManagerTest, AScriptThatDoesNotReturnIsStoppedAndNamed)
{
    // Short, to keep the test quick; the same number is expected in the message.
    scripts.SetCallTimeLimit(0.2);
    // Each function tries another way to outlast the stop. An error raised inside pcall, xpcall or
    // a coroutine is caught there and the loop starts over, so one such error is not enough to end
    // the call.
    scripts.RunString(
        "function Spin() while true do end end\n"
        "function SpinInPcall() while true do pcall(Spin) end end\n"
        "function SpinInXpcall() while true do xpcall(Spin, function(e) return e end) end end\n"
        "function SpinInCoroutine()\n"
        "  while true do coroutine.resume(coroutine.create(Spin)) end\n"
        "end\n"
        "function SpinInWrap() while true do pcall(coroutine.wrap(Spin)) end end\n"
        "Fixture = { OnUpdate = function(self, dt) local n = 0 while true do n = n + dt end end }\n"
        "function SpinInCall() while true do CallBack() end end\n"
        "function CallBack() return 1 end");
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* callback;
        const char* line;
    };
    // Where the script may be caught at varying places, only a colon is expected. The line is
    // exact where the loop sits on one line: 1 for Spin and 8 for OnUpdate. A chunk has no
    // function name, so the start of its text stands for it.
    const Case cases[] = {
        {"a global function", [&] { EXPECT_EQ(scripts.CallFunction<int>("Spin"), 0); }, "'Spin'", ":1:"},
        {"inside pcall", [&] { scripts.CallFunction("SpinInPcall"); }, "'SpinInPcall'", ":"},
        {"inside xpcall", [&] { scripts.CallFunction("SpinInXpcall"); }, "'SpinInXpcall'", ":"},
        {"inside coroutines", [&] { scripts.CallFunction("SpinInCoroutine"); }, "'SpinInCoroutine'", ":"},
        {"inside a wrapped coroutine", [&] { scripts.CallFunction("SpinInWrap"); }, "'SpinInWrap'", ":"},
        {"a method", [&] { scripts.CallMethod(luabind::globals(L)["Fixture"], "OnUpdate", 0.5f); },
         "'OnUpdate'", ":8:"},
        {"a chunk", [&] { scripts.RunString("local x = 0 while true do x = x + 1 end"); }, "'local x = 0",
         ":1:"},
        {"calling functions", [&] { scripts.CallFunction("SpinInCall"); }, "'SpinInCall'", "]:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        console.lines.clear();
        const int rowsBefore = LuaErrorRows();
        c.call();
        ASSERT_FALSE(console.lines.empty());
        // The last line is examined, as the check allows more than one report for a call.
        const std::string& shown = console.lines.back();
        EXPECT_NE(shown.find(c.callback), std::string::npos) << shown;
        EXPECT_NE(shown.find("was stopped: it ran longer than 0.2 seconds"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.line), std::string::npos) << shown;
        EXPECT_GE(LuaErrorRows(), rowsBefore + 1);
        EXPECT_EQ(lua_gettop(L), top);
        // The stop must end with the call: the next one runs normally and returns its value.
        EXPECT_EQ(scripts.CallFunction<int>("CallBack"), 1);
    }
}

// A close request, or the game's own exit, ends a long script at once (the
// limit here is the real one, far longer than the test takes), while a
// script shorter than the grace runs to its end.
TEST_F(ScriptManagerTest, ACloseRequestEndsALongScriptButNotAShortOne)
{
    scripts.RunString("function Spin() while true do end end\n"
                      "function Count(n) local s = 0 for i = 1, n do s = s + i end return s end");
    struct Case
    {
        const char* name;
        std::function<void()> closing;
    };
    const Case cases[] = {
        {"a close request", [] { platform::os::CloseRequest::Raise(); }},
        {"the game ending", [&] { scripts.SetEnding(true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The close is signalled before either script starts, so both run with it pending.
        c.closing();
        // The sum is 100000 * 100001 / 2 = 5000050000, which is too large for a 32-bit int, so the
        // result is asked for as a double.
        EXPECT_EQ(scripts.CallFunction<double>("Count", 100000), 5000050000.0);
        console.lines.clear();
        scripts.CallFunction("Spin");
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(console.lines[0].find(":1: 'Spin' was stopped: the game is closing"), std::string::npos)
            << console.lines[0];
        scripts.SetEnding(false);
        // Take is evaluated first in both cases, which also clears the request before the next
        // one. For the close request it must return true: stopping the script reads the request
        // without using it up.
        EXPECT_TRUE(platform::os::CloseRequest::Take() || std::string(c.name) != "a close request")
            << "the request is left for the loop";
    }
}

// A script that waits inside a nested loop (the console's blocking mode) is
// not timed while it waits; the calls made meanwhile are timed on their own.
TEST_F(ScriptManagerTest, TimeSpentWaitingOutsideScriptsDoesNotCount)
{
    // A lambda without captures converts to the plain function pointer that luabind::def binds.
    // The script calls it as FixtureWait and so stays on the stack while the inner calls run.
    static bool (*waitInside)() = []
    {
        // For as long as this object lives, the time is not charged to the script that is waiting.
        CScriptManager::CWaitOutsideScripts waiting;
        // Inner calls, each well within the limit, for longer than the limit in all.
        for (int i = 0; i < 5; ++i)
            CScriptManager::GetInstance().CallFunction("Count", 200000);
        return true;
    };
    luabind::module(L)[luabind::def("FixtureWait", waitInside)];
    scripts.RunString("function Count(n) local s = 0 for i = 1, n do s = s + i end return s end\n"
                      "function Waiter() FixtureWait() return Count(200000) > 0 end\n"
                      "function Timed() local ok = Count(400000) return ok end");
    // The limit: longer than one Count, shorter than five of them.
    const auto started = std::chrono::steady_clock::now();
    // Times one Count on the machine at hand, as a fixed limit would be too tight on a slow one.
    scripts.CallFunction("Count", 200000);
    const double one = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // If one Count takes 0.04 s, the limit is 0.12 s: a single call fits, while the five inner
    // calls take 0.2 s and would end Waiter if they counted. The lower bound keeps a very short
    // measurement from giving a limit that small delays could exceed.
    scripts.SetCallTimeLimit(std::max(0.05, one * 3));
    console.lines.clear();
    EXPECT_TRUE(scripts.CallFunction<bool>("Waiter"));
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
}

// The same error raised again and again from one place is shown in full the
// first few times, then counted: one line at most every few seconds says
// how many were left out, on the console and in the log alike. Another place
// is shown in full again; the message's text does not make a new place.
TEST_F(ScriptManagerTest, AnErrorRepeatedFromOnePlaceIsCounted)
{
    // A clock moved by hand makes the spacing of the errors exact and needs no real waiting. It is
    // captured by reference, so each change below is seen at once.
    double now = 1000.0;
    scripts.SetRepeatClock([&now] { return now; });
    // The number in the message grows with each failure, so the repeats can be recognised only by
    // the place they come from.
    scripts.RunString("n = 0 function Fail() n = n + 1 error('failure ' .. n) end\n"
                      "function FailElsewhere() error('elsewhere') end");
    const unsigned full = platform::hge::RepeatFilter::FULL_COPIES;
    for (unsigned i = 0; i < 100; ++i)
    {
        scripts.CallFunction("Fail");
        now += 0.01; // a frame
    }
    // The 100 failures cover about one second, too little for a counting line, so only the full
    // copies are there.
    ASSERT_EQ(console.lines.size(), full);
    EXPECT_NE(console.lines[0].find("failure 1"), std::string::npos);
    EXPECT_EQ(LuaErrorRows(), int(full));

    now += platform::hge::RepeatFilter::REPORT_SECONDS;
    scripts.CallFunction("Fail");
    ASSERT_EQ(console.lines.size(), full + 1);
    // 101 failures in all less the 3 shown in full gives 98, so the failure that brings out this
    // line is counted in it.
    EXPECT_NE(console.lines.back().find("the same error came 98 more times"), std::string::npos)
        << console.lines.back();
    EXPECT_NE(console.lines.back().find("'Fail'"), std::string::npos);
    EXPECT_NE(console.lines.back().find(":1"), std::string::npos);
    EXPECT_NE(LogText().find("the same error came 98 more times"), std::string::npos);
    EXPECT_EQ(LuaErrorRows(), int(full) + 1);

    scripts.CallFunction("Fail"); // too soon for another count
    scripts.CallFunction("FailElsewhere");
    // One more line, not two: the repeat of Fail just before stays silent, while the other place
    // is new and shown in full.
    ASSERT_EQ(console.lines.size(), full + 2);
    EXPECT_NE(console.lines.back().find("elsewhere"), std::string::npos);
}

// html is the whole expected text, compared exactly, line breaks included.
struct HtmlCase
{
    const char* name;
    std::string message;
    std::string traceback;
    std::string html;
};

TEST(ScriptErrorHtmlTest, MarksTheReportAndEscapesTheText)
{
    // If the traceback begins with the message, the message is written once and the rest follows.
    // If not, the message comes first and a "stack:" label separates it from the traceback, even
    // from an empty one. In the last case the two are equal, so nothing follows the escaped
    // message.
    const std::vector<HtmlCase> cases = {
        {"traceback begins with the message", "a.lua:1: boom", "a.lua:1: boom\nstack traceback:\n\t[C]: in ?",
         "<strong>Lua error:</strong> a.lua:1: boom<br />\n<strong>stack traceback:</strong><br />\n\t[C]: "
         "in ?"},
        {"traceback without the message", "boom", "stack traceback:\n\tx",
         "<strong>Lua error:</strong> boom<br />\n<strong>stack:</strong><br />\n<strong>stack "
         "traceback:</strong><br />\n\tx"},
        {"no traceback", "boom", "",
         "<strong>Lua error:</strong> boom<br />\n<strong>stack:</strong><br />\n"},
        {"markup in the message is escaped", "x < y & \"z\" > w", "x < y & \"z\" > w",
         "<strong>Lua error:</strong> x &lt; y &amp; &quot;z&quot; &gt; w"},
    };
    for (const HtmlCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Called on the class itself, so this needs neither the Lua state nor the fixture.
        EXPECT_EQ(CScriptManager::FormatErrorHtml(c.message, c.traceback), c.html);
    }
}

} // namespace
