#include "Corvane/Core/ScriptManager.h"

#include "Corvane/Core/HtmlEscape.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/Lua51Compat.h"
#include "Corvane/Core/ScriptBindingQueue.h"
#include "Corvane/Core/ScriptFileLoaders.h"
#include "Corvane/Core/ScriptRegistrationTable.h"
#include "platform/os/CloseRequest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C"
{
#include <lauxlib.h>
#include <lualib.h>
}

namespace Corvane
{

namespace
{

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    std::string::size_type at = 0;
    while ((at = text.find(from, at)) != std::string::npos)
    {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// Script errors are counted by the manager itself, by their place.
void WriteErrorRow(const std::string& html)
{
    CHtmlLog::GetInstance().Error(html, CHtmlLog::Repeats::AllWritten);
}

// The traceback of debug.traceback(message, 2), or "" when the state has no
// such function or it fails. Called from the error handler, so level 2 is the
// point of the error.
std::string Traceback(lua_State* L, const std::string& message)
{
    const int top = lua_gettop(L);
    std::string traceback;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "debug");
    lua_rawget(L, -2);
    if (lua_istable(L, -1))
    {
        lua_pushliteral(L, "traceback");
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1))
        {
            lua_pushlstring(L, message.data(), message.size());
            lua_pushinteger(L, 2);
            if (lua_pcall(L, 2, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
            {
                size_t length = 0;
                const char* text = lua_tolstring(L, -1, &length);
                traceback.assign(text, length);
            }
        }
    }
    lua_settop(L, top);
    return traceback;
}

// An error value that is not text: its type, and the text its __tostring
// gives when that runs without error and gives a string. Nothing else of the
// value is touched (no other metamethod runs), so describing cannot fail.
std::string DescribeErrorValue(lua_State* L)
{
    const int value = lua_gettop(L);
    std::string text = std::string("(error object is a ") + luaL_typename(L, value) + " value";
    if (lua_checkstack(L, 3) && luaL_getmetafield(L, value, "__tostring"))
    {
        lua_pushvalue(L, value);
        if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
        {
            size_t length = 0;
            const char* described = lua_tolstring(L, -1, &length);
            text += ": ";
            text.append(described, length);
        }
    }
    lua_settop(L, value);
    return text + ")";
}

// The binding library keeps its instance records in Lua userdata and expects
// them aligned for any type (16 bytes here), while Lua 5.2 places userdata
// 40 bytes into a block. Shifting every block by 8 bytes puts the userdata on
// a 16-byte boundary; Lua itself needs only 8.
constexpr std::size_t kBlockShift = 8;

void* AllocateAligned(void*, void* block, std::size_t, std::size_t size)
{
    char* base = block ? static_cast<char*>(block) - kBlockShift : nullptr;
    if (size == 0)
    {
        std::free(base);
        return nullptr;
    }
    char* moved = static_cast<char*>(std::realloc(base, size + kBlockShift));
    return moved ? moved + kBlockShift : nullptr;
}

// At most this much of a callback's name goes into a report.
constexpr size_t kNameInReport = 80;

std::string Shortened(const char* name)
{
    std::string text = name ? name : "";
    if (text.size() > kNameInReport)
        text = text.substr(0, kNameInReport) + "...";
    return text;
}

int Panic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "");
    return 0; // Lua ends the process
}

} // namespace

CScriptManager& CScriptManager::GetInstance()
{
    static CScriptManager instance;
    return instance;
}

CScriptManager::CScriptManager()
{
    m_state = lua_newstate(&AllocateAligned, nullptr);
    lua_atpanic(m_state, &Panic);
    luaL_openlibs(m_state);
    luaL_requiref(m_state, "debug", luaopen_debug, 1);
    lua_pop(m_state, 1);
    OpenLua51Compat(m_state);
    OpenScriptFileLoaders(m_state);
    WrapErrorCatchers();
    luabind::open(m_state);
    luabind::set_pcall_callback(&CScriptManager::ReportError);
    // Threads made later (coroutines) take the hook over from this one.
    lua_sethook(m_state, &CScriptManager::CheckRunningScript, LUA_MASKCOUNT, CHECK_EVERY_INSTRUCTIONS);
    CScriptRegistrationTable::QueueAll();
}

CScriptManager::~CScriptManager()
{
    m_console = nullptr;
    try
    {
        for (const auto& left : m_repeats.TakeLeftOut())
            ReportLeftOut(left.place, left.count, left.seconds);
    }
    catch (...)
    {
    }
    // Closing the state runs the scripts' finalisers: timed like any call.
    EnterCall("closing the script state");
    lua_close(m_state);
}

void CScriptManager::SetCallTimeLimit(double seconds)
{
    m_timeLimit = seconds > 0.0 ? seconds : CALL_TIME_LIMIT_SECONDS;
}

void CScriptManager::ForgetRepeatedErrors()
{
    m_repeats.Clear();
}

CScriptManager::CWaitOutsideScripts::CWaitOutsideScripts()
{
    CScriptManager& manager = GetInstance();
    m_depth = manager.m_callDepth;
    m_name = manager.m_callName;
    m_stopping = manager.m_stopping;
    manager.m_callDepth = 0;
    manager.m_callName = nullptr;
    manager.m_stopping = false;
}

CScriptManager::CWaitOutsideScripts::~CWaitOutsideScripts()
{
    CScriptManager& manager = GetInstance();
    manager.m_callDepth = m_depth;
    manager.m_callName = m_name;
    manager.m_stopping = m_stopping;
    ++manager.m_callSerial; // the waiting call is timed afresh
}

// The count hook: every CHECK_EVERY_INSTRUCTIONS instructions of whatever
// script runs. The call's time is taken from the first look inside it, so
// the guarded call itself reads no clock.
void CScriptManager::CheckRunningScript(lua_State* L, lua_Debug*)
{
    CScriptManager& manager = GetInstance();
    if (manager.m_callDepth == 0)
        return;
    const double now = platform::hge::RepeatFilter::SteadySeconds();
    if (manager.m_timedSerial != manager.m_callSerial)
    {
        manager.m_timedSerial = manager.m_callSerial;
        manager.m_callStart = now;
    }
    if (!manager.m_stopping)
    {
        const double ran = now - manager.m_callStart;
        if (ran >= manager.m_timeLimit)
            manager.m_stoppedForClose = false;
        else if (ran >= CLOSE_GRACE_SECONDS && (manager.m_ending || platform::os::CloseRequest::Poll()))
            manager.m_stoppedForClose = true;
        else
            return;
        manager.m_stopping = true;
    }

    // lua_error leaves by a long jump: nothing with a destructor may be alive then.
    char message[512];
    {
        char where[256] = "";
        lua_Debug ar;
        if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
            std::snprintf(where, sizeof where, "%s:%d: ", ar.short_src, ar.currentline);
        const char* name = manager.m_callName ? manager.m_callName : "";
        const size_t length = std::strlen(name);
        const int shown = int(std::min(length, kNameInReport));
        const char* more = length > kNameInReport ? "..." : "";
        if (manager.m_stoppedForClose)
            std::snprintf(message, sizeof message, "%s'%.*s%s' was stopped: the game is closing", where,
                          shown, name, more);
        else
            std::snprintf(message, sizeof message, "%s'%.*s%s' was stopped: it ran longer than %g seconds",
                          where, shown, name, more, manager.m_timeLimit);
    }
    lua_pushstring(L, message);
    lua_error(L);
}

// After a pcall, xpcall or coroutine.resume: the error of a script being
// stopped goes on up instead of being caught.
int CScriptManager::PassOnStop(lua_State* L)
{
    if (GetInstance().m_stopping && lua_gettop(L) >= 2 && lua_isboolean(L, 1) && !lua_toboolean(L, 1))
    {
        lua_pushvalue(L, 2);
        return lua_error(L);
    }
    return lua_gettop(L);
}

int CScriptManager::CallUnlessStopping(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, &CScriptManager::PassOnStop);
    return PassOnStop(L);
}

void CScriptManager::WrapErrorCatchers()
{
    lua_State* L = m_state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const char* name : {"pcall", "xpcall"})
    {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, &CScriptManager::CallUnlessStopping, 1);
        lua_setfield(L, -2, name);
    }
    lua_getfield(L, -1, "coroutine");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "resume");
        lua_pushcclosure(L, &CScriptManager::CallUnlessStopping, 1);
        lua_setfield(L, -2, "resume");
    }
    lua_pop(L, 2);
}

lua_State* CScriptManager::GetLuaState()
{
    CScriptBindingQueue::GetInstance().RunPending();
    return m_state;
}

void CScriptManager::ApplyPendingRegistrations()
{
    CScriptBindingQueue::GetInstance().RunPending();
}

void CScriptManager::RunLoaded(int status)
{
    lua_State* L = m_state;
    if (status != LUA_OK)
    {
        ReportError(L); // a load error: nothing ran, so report it here
        return;
    }
    // The handler sits under the chunk and reports a run error where it happens.
    const int chunk = lua_gettop(L);
    lua_pushcfunction(L, &CScriptManager::ReportError);
    lua_insert(L, chunk);
    lua_pcall(L, 0, LUA_MULTRET, chunk);
}

void CScriptManager::RunString(const std::string& code)
{
    lua_State* L = GetLuaState();
    if (m_stopping)
        return;
    EnterCall(code.c_str());
    const int top = lua_gettop(L);
    RunLoaded(luaL_loadbuffer(L, code.data(), code.size(), code.c_str()));
    lua_settop(L, top);
    LeaveCall();
}

void CScriptManager::RunFile(const std::string& path)
{
    lua_State* L = GetLuaState();
    if (m_stopping)
        return;
    EnterCall(path.c_str());
    const int top = lua_gettop(L);
    RunLoaded(LoadScriptFile(L, path.c_str(), nullptr));
    lua_settop(L, top);
    LeaveCall();
}

std::string CScriptManager::FormatErrorHtml(const std::string& message, const std::string& traceback)
{
    std::string html;
    if (traceback.compare(0, message.size(), message) == 0)
    {
        html = "Lua error: " + EscapeHtml(traceback);
    }
    else
    {
        html = "Lua error: " + EscapeHtml(message) + "\nstack:\n" + EscapeHtml(traceback);
        ReplaceAll(html, "stack:", "<strong>stack:</strong>");
    }
    ReplaceAll(html, "\n", "<br />\n");
    ReplaceAll(html, "Lua error:", "<strong>Lua error:</strong>");
    ReplaceAll(html, "stack traceback:", "<strong>stack traceback:</strong>");
    return html;
}

int CScriptManager::ReportError(lua_State* L)
{
    // Runs inside Lua as a message handler: nothing may escape from here.
    try
    {
        std::string message;
        const int type = lua_type(L, -1);
        if (type == LUA_TSTRING || type == LUA_TNUMBER)
        {
            lua_pushvalue(L, -1); // convert a copy, the error value stays as it is
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            message.assign(text, length);
            lua_pop(L, 1);
        }
        else
            message = DescribeErrorValue(L);

        CScriptManager& manager = GetInstance();
        const std::string place = manager.ErrorPlace(L);
        const platform::hge::RepeatFilter::Verdict verdict = manager.m_repeats.Admit(place);
        if (verdict.leftOut > 0)
            manager.ReportLeftOut(place, verdict.leftOut, verdict.seconds);
        if (!verdict.write)
            return 1;
        if (manager.m_console)
            manager.ShowOnConsole(message);
        else if (manager.m_keepingErrors)
            manager.KeepForTheConsole(message);

        const std::string traceback = Traceback(L, message);
        const bool tracebackHasMessage = traceback.compare(0, message.size(), message) == 0;
        const std::string report = tracebackHasMessage ? "Lua error: " + traceback
                                                       : "Lua error: " + message + "\nstack:\n" + traceback;
        std::fprintf(stderr, "%s\n", report.c_str());
        WriteErrorRow(FormatErrorHtml(message, traceback));
    }
    catch (...)
    {
    }
    return 1;
}

std::string CScriptManager::ErrorPlace(lua_State* L) const
{
    std::string place = "'" + Shortened(m_callName) + "'";
    lua_Debug ar;
    for (int level = 1; level <= 8 && lua_getstack(L, level, &ar); ++level)
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
            place += std::string(", ") + ar.short_src + ":" + std::to_string(ar.currentline);
    return place;
}

void CScriptManager::ReportLeftOut(const std::string& place, unsigned long count, double seconds)
{
    char counted[128];
    std::snprintf(counted, sizeof counted, "%lu more times in %.0f s (not shown again): ", count, seconds);
    const std::string message = std::string("the same error came ") + counted + place;
    if (m_console)
        ShowOnConsole(message);
    else if (m_keepingErrors)
        KeepForTheConsole(message);
    std::fprintf(stderr, "Lua error: %s\n", message.c_str());
    WriteErrorRow("<strong>Lua error:</strong> " + EscapeHtml(message));
}

void CScriptManager::SetConsole(IScriptConsole* console)
{
    m_console = console;
    if (!console)
        return;
    m_keepingErrors = false;
    std::deque<std::string> kept;
    kept.swap(m_keptErrors);
    for (const std::string& message : kept)
        ShowOnConsole(message);
}

void CScriptManager::KeepEarlyErrors(bool keep)
{
    m_keepingErrors = keep;
    if (!keep)
        m_keptErrors.clear();
}

void CScriptManager::ShowOnConsole(const std::string& message)
{
    // A script error raised while the console shows one (the console runs
    // scripts too) is logged but not shown again, so the two cannot feed
    // each other.
    if (m_showingError || !m_console)
        return;
    m_showingError = true;
    try
    {
        m_console->ShowScriptError(message);
    }
    catch (...)
    {
    }
    m_showingError = false;
}

void CScriptManager::KeepForTheConsole(const std::string& message)
{
    if (m_keptErrors.size() >= MAX_KEPT_ERRORS)
        m_keptErrors.pop_front();
    m_keptErrors.push_back(message.substr(0, MAX_KEPT_ERROR_LENGTH));
}

void CScriptManager::ReportProgramError(const std::string& text)
{
    CScriptManager& manager = GetInstance();
    const platform::hge::RepeatFilter::Verdict verdict = manager.m_repeats.Admit(text);
    if (verdict.leftOut > 0)
        manager.ReportLeftOut(text, verdict.leftOut, verdict.seconds);
    if (!verdict.write)
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
    WriteErrorRow(EscapeHtml(text));
}

void CScriptManager::LogEscaped(const char* where) noexcept
{
    try
    {
        std::string what;
        try
        {
            throw;
        }
        catch (const luabind::error& e)
        {
            // Reported with its traceback when it was raised; its message is
            // still on the stack of the state it came from.
            lua_State* L = e.state();
            if (L && lua_gettop(L) > 0)
            {
                what = lua_isstring(L, -1) ? lua_tostring(L, -1) : "a script error";
                lua_pop(L, 1);
            }
            what = "script error: " + what;
        }
        catch (const luabind::cast_failed& e)
        {
            what = std::string("script value of the wrong type (") + e.info().name() + ")";
        }
        catch (const std::exception& e)
        {
            what = e.what();
        }
        catch (...)
        {
            what = "unknown exception";
        }
        ReportProgramError(std::string("Caught in ") + (where ? where : "") + ": " + what);
    }
    catch (...)
    {
    }
}

void CScriptManager::LogException(const char* what, const char* name)
{
    try
    {
        ReportProgramError(std::string("Script call '") + (name ? name : "") + "' failed: " + what);
    }
    catch (...)
    {
    }
}

namespace ScriptCall
{

namespace
{

bool IsCallable(lua_State* L, int index)
{
    if (lua_isfunction(L, index))
        return true;
    if (!luaL_getmetafield(L, index, "__call"))
        return false;
    lua_pop(L, 1);
    return true;
}

} // namespace

int CallGlobal(lua_State* L)
{
    // name, arguments...
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushvalue(L, 1);
    lua_gettable(L, -2);
    if (!IsCallable(L, -1))
        return luaL_error(L, "attempt to call global '%s' (a %s value)", lua_tostring(L, 1),
                          luaL_typename(L, -1));
    lua_replace(L, 1);
    lua_pop(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int CallMember(lua_State* L)
{
    // object, name, arguments... -> object[name](object, arguments...)
    if (lua_isnil(L, 1))
        return luaL_error(L, "attempt to call method '%s' of a nil value", lua_tostring(L, 2));
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    if (!IsCallable(L, -1))
        return luaL_error(L, "attempt to call method '%s' (a %s value)", lua_tostring(L, 2),
                          luaL_typename(L, -1));
    lua_replace(L, 2);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_replace(L, 1);
    lua_replace(L, 2);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int AssignGlobal(lua_State* L)
{
    // name, value
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_insert(L, 1);
    lua_settable(L, 1);
    return 0;
}

} // namespace ScriptCall

} // namespace Corvane
