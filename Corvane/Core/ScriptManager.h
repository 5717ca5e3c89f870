// The program's one Lua state: running script text and files, reporting
// script errors, and the guarded calls from the program into Lua.
//
// Every entry into Lua first runs the class registrations still waiting in
// CScriptBindingQueue. The guarded calls never throw and never stop the
// game: a script error is reported (console, HTML log, standard error) with
// its traceback and the caller gets a default value (an error of the start,
// before the console exists, is shown once it does); a result that cannot be
// converted gives the default without a report.
//
// No call runs for ever: one from the program into Lua (a callback, an event,
// a timer, a script file) that is still running after CALL_TIME_LIMIT_SECONDS,
// the Lua calls it makes in turn included, is stopped with a Lua error that
// names the callback and the line it had reached; so is one that has run
// CLOSE_GRACE_SECONDS when the program is asked to close or is ending. The
// script cannot catch that error (pcall, xpcall and coroutine.resume pass it
// on), and calls into Lua it makes while it is being stopped return their
// defaults at once.
//
// The same error repeated from the same place is reported in full the first
// few times, then only counted (see platform::hge::RepeatFilter).
#pragma once

#include "platform/hge/RepeatFilter.h"

#include <deque>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

extern "C"
{
#include <lua.h>
}

#include "Corvane/Core/ScriptHandles.h"

#include <boost/ref.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

namespace Corvane
{

class IScriptConsole;

class CScriptManager
{
public:
    static CScriptManager& GetInstance();

    // Runs the pending registrations, then gives the state.
    lua_State* GetLuaState();

    // Runs the pending registrations and calls nothing.
    void ApplyPendingRegistrations();

    // Load and run a chunk; a load or run error is reported once. The chunk's
    // results are dropped, so the stack is as before.
    void RunString(const std::string& code);
    void RunFile(const std::string& path);

    // The error handler of every protected call: reports the error value on
    // top of the stack and leaves it there as the error result. Also called
    // directly for a load error.
    static int ReportError(lua_State* L);

    // The console that shows script errors; null (the default) until the
    // console exists, so an error reaches only the logs, and the console
    // too when it was raised while early errors are kept.
    void SetConsole(IScriptConsole* console);
    IScriptConsole* GetConsole() const { return m_console; }

    // From KeepEarlyErrors(true) until a console is set, the errors raised
    // while there is none (a start-up's scripts, such as Constants.lua or the
    // top level of GameInit.lua, run before the console is made) are kept as
    // well as logged: the last MAX_KEPT_ERRORS of them, each cut to
    // MAX_KEPT_ERROR_LENGTH bytes. Setting a console shows them, oldest
    // first, and ends the keeping; KeepEarlyErrors(false) drops them.
    void KeepEarlyErrors(bool keep);

    static constexpr size_t MAX_KEPT_ERRORS = 8;
    static constexpr size_t MAX_KEPT_ERROR_LENGTH = 4096;

    // Five seconds: no callback of a game needs more than a fraction of one
    // (loading a level from a button takes well under a second, and the
    // picture stands still while a callback runs), yet a slow machine or a
    // sanitizer build may take several times as long as a fast one; a
    // picture frozen for longer than this looks to a player like a hang, and
    // the author is told which callback it was before anyone gives up.
    static constexpr double CALL_TIME_LIMIT_SECONDS = 5.0;
    // A quarter of a second: longer than any frame's callbacks take, so a
    // short script is never cut in the middle by a close request.
    static constexpr double CLOSE_GRACE_SECONDS = 0.25;
    // How often (in Lua instructions) the running script is looked at.
    static constexpr int CHECK_EVERY_INSTRUCTIONS = 10000;

    // For tests: another limit than CALL_TIME_LIMIT_SECONDS (0: that one again).
    void SetCallTimeLimit(double seconds);
    // The program is ending (the game quits): from now on a call is stopped
    // once it has run CLOSE_GRACE_SECONDS, as when a close request is pending.
    void SetEnding(bool ending) { m_ending = ending; }

    // For the time it exists, the call running now is not timed: a nested
    // main loop (the console's blocking mode) waits for the player inside a
    // script call. Calls made meanwhile are timed as calls of their own; the
    // waiting call's time starts again when the wait ends.
    class CWaitOutsideScripts
    {
    public:
        CWaitOutsideScripts();
        ~CWaitOutsideScripts();
        CWaitOutsideScripts(const CWaitOutsideScripts&) = delete;
        CWaitOutsideScripts& operator=(const CWaitOutsideScripts&) = delete;

    private:
        int m_depth;
        const char* m_name;
        bool m_stopping;
    };

    // For tests: every place counts as new again; the clock repeats are timed by.
    void ForgetRepeatedErrors();
    void SetRepeatClock(platform::hge::RepeatFilter::Clock clock) { m_repeats.SetClock(std::move(clock)); }

    // The text of the HTML log row for an error: "Lua error: " and the
    // traceback (or the message, "\nstack:\n" and the traceback when the
    // traceback does not begin with the message), HTML-escaped, with line
    // breaks and the words "Lua error:", "stack:", "stack traceback:" marked.
    static std::string FormatErrorHtml(const std::string& message, const std::string& traceback);

    // The Lua global `name` := value. A pointer reaches the script as the
    // object of its bound class, not owned by Lua.
    template <class T>
    void SetGlobal(const char* name, const T& value);

    // Calls the global function `name` with the arguments; R's default when
    // the call fails or its result is not an R. A non-const std::vector
    // argument is passed by reference, so the script can fill it.
    template <class R = void, class... A>
    R CallFunction(const char* name, A&&... args);

    // Calls object:name(args...), that is object[name] with the object first.
    template <class R = void, class... A>
    R CallMethod(const luabind::object& object, const char* name, A&&... args);
    // The same for a script object that may be missing: nil or unset, nobody
    // is told and nothing is reported.
    template <class... A>
    void CallMethodIfAny(const luabind::object& object, const char* name, A&&... args);
    // Unset, or Lua's nil.
    static bool IsNil(const luabind::object& object);

    // A boundary of the program (the frame function): runs `work` and catches
    // whatever escapes it, such as the error of a script called without the
    // guard; it is logged as an error and the game goes on. False when
    // something was caught.
    template <class F>
    static bool RunBoundary(const char* where, F&& work) noexcept;

    ~CScriptManager();

private:
    // Around one call from the program into Lua (nothing in it throws);
    // calls nested in it count as part of the outermost one, whose name the
    // report gives.
    void EnterCall(const char* name)
    {
        if (m_callDepth++ == 0)
        {
            ++m_callSerial;
            m_callName = name;
        }
    }
    void LeaveCall()
    {
        if (--m_callDepth == 0)
        {
            m_stopping = false;
            m_callName = nullptr;
        }
    }

    static void CheckRunningScript(lua_State* L, lua_Debug* ar);
    static int PassOnStop(lua_State* L);
    static int CallUnlessStopping(lua_State* L);
    void WrapErrorCatchers();
    // The error's place: the callback and the positions on the stack.
    std::string ErrorPlace(lua_State* L) const;
    void ReportLeftOut(const std::string& place, unsigned long count, double seconds);

    static void LogEscaped(const char* where) noexcept;
    // An error of the program around a script call: stderr and the log, counted when repeated.
    static void ReportProgramError(const std::string& text);

    CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    void RunLoaded(int status);
    // Shows the message on the console; not while it shows one already.
    void ShowOnConsole(const std::string& message);
    void KeepForTheConsole(const std::string& message);
    static void LogException(const char* what, const char* name);

    template <class R, class... A>
    R ProtectedCall(lua_CFunction trampoline, const luabind::object* self, const char* name, A&&... args);

    template <class T>
    static T&& Pass(T&& value)
    {
        return std::forward<T>(value);
    }
    template <class T>
    static boost::reference_wrapper<std::vector<T>> Pass(std::vector<T>& value)
    {
        return boost::ref(value);
    }
    static const char* Pass(const char* text) { return text; }

    // The result of a failed call: nothing, false, "", null, 0, or a nil
    // object of this state (usable with luabind::type, unlike an empty one).
    template <class R>
    static R Default(lua_State* L)
    {
        if constexpr (std::is_void_v<R>)
        {
            (void)L;
            return;
        }
        else if constexpr (std::is_same_v<R, luabind::object>)
        {
            lua_pushnil(L);
            luabind::object nil(luabind::from_stack(L, -1));
            lua_pop(L, 1);
            return nil;
        }
        else
        {
            (void)L;
            return R();
        }
    }

    template <class R>
    static R ConvertTop(lua_State* L);

    lua_State* m_state = nullptr;
    IScriptConsole* m_console = nullptr;
    bool m_showingError = false;
    bool m_keepingErrors = false;
    std::deque<std::string> m_keptErrors;

    // The call running now, and the running script's time.
    int m_callDepth = 0;
    unsigned m_callSerial = 0;
    unsigned m_timedSerial = 0;
    double m_callStart = 0.0;
    const char* m_callName = nullptr;
    bool m_stopping = false;
    bool m_stoppedForClose = false;
    bool m_ending = false;
    double m_timeLimit = CALL_TIME_LIMIT_SECONDS;

    platform::hge::RepeatFilter m_repeats;
};

namespace ScriptCall
{
// Protected-call bodies: the stack holds the callee description and the
// arguments; they look the callee up and call it with every result kept.
int CallGlobal(lua_State* L);
int CallMember(lua_State* L);
int AssignGlobal(lua_State* L);
} // namespace ScriptCall

template <class R>
R CScriptManager::ConvertTop(lua_State* L)
{
    using Converter = typename boost::mpl::apply_wrap2<luabind::detail::default_policy, R,
                                                       luabind::detail::lua_to_cpp>::type;
    Converter converter;
    if (converter.match(L, LUABIND_DECORATE_TYPE(R), -1) < 0)
        return Default<R>(L);
    return converter.apply(L, LUABIND_DECORATE_TYPE(R), -1);
}

template <class R, class... A>
R CScriptManager::ProtectedCall(lua_CFunction trampoline, const luabind::object* self, const char* name,
                                A&&... args)
{
    lua_State* L = GetLuaState();
    if (__builtin_expect(m_stopping, false))
        return Default<R>(L); // the script that made this call is being stopped
    const int top = lua_gettop(L);
    try
    {
        lua_pushcfunction(L, &CScriptManager::ReportError);
        lua_pushcfunction(L, trampoline);
        if (trampoline == &ScriptCall::CallMember)
        {
            // No script object at all reports like a method call on nil.
            if (self && self->is_valid())
                self->push(L);
            else
                lua_pushnil(L);
        }
        lua_pushstring(L, name);
        (luabind::detail::convert_to_lua(L, Pass(std::forward<A>(args))), ...);
        const int count = lua_gettop(L) - (top + 2);
        EnterCall(name);
        const int status = lua_pcall(L, count, std::is_void_v<R> ? 0 : 1, top + 1);
        LeaveCall();
        if (status != LUA_OK)
        {
            // Reported by the handler already; drop the message.
            lua_settop(L, top);
            return Default<R>(L);
        }
        if constexpr (std::is_void_v<R>)
        {
            lua_settop(L, top);
        }
        else
        {
            R result = ConvertTop<R>(L);
            lua_settop(L, top);
            return result;
        }
    }
    catch (const luabind::error&)
    {
        lua_settop(L, top); // reported by the handler when it was raised
    }
    catch (const luabind::cast_failed&)
    {
        lua_settop(L, top); // a result of another type: the default, silently
    }
    catch (const std::exception& e)
    {
        lua_settop(L, top);
        LogException(e.what(), name);
    }
    return Default<R>(L);
}

template <class R, class... A>
R CScriptManager::CallFunction(const char* name, A&&... args)
{
    return ProtectedCall<R>(&ScriptCall::CallGlobal, nullptr, name, std::forward<A>(args)...);
}

template <class R, class... A>
R CScriptManager::CallMethod(const luabind::object& object, const char* name, A&&... args)
{
    return ProtectedCall<R>(&ScriptCall::CallMember, &object, name, std::forward<A>(args)...);
}

template <class... A>
void CScriptManager::CallMethodIfAny(const luabind::object& object, const char* name, A&&... args)
{
    if (!IsNil(object))
        CallMethod(object, name, std::forward<A>(args)...);
}

inline bool CScriptManager::IsNil(const luabind::object& object)
{
    return !object.is_valid() || luabind::type(object) == LUA_TNIL;
}

template <class T>
void CScriptManager::SetGlobal(const char* name, const T& value)
{
    ProtectedCall<void>(&ScriptCall::AssignGlobal, nullptr, name, value);
}

template <class F>
bool CScriptManager::RunBoundary(const char* where, F&& work) noexcept
{
    try
    {
        std::forward<F>(work)();
        return true;
    }
    catch (...)
    {
        LogEscaped(where);
    }
    return false;
}

} // namespace Corvane
