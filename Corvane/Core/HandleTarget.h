// What a handle (CHandle) can follow: an object that tells its handles when
// it ends.
//
// The object and its handles share a small counted record, made when the
// first handle is; the object marks it ended in its destructor (or earlier,
// through EndHandles), and the record lives on until the last handle lets
// go. Scripts reach every object of such a class through handles (see
// ScriptHandles.h), so a script that keeps one past the object's end gets a
// Lua error naming the class, the member and the object's name instead of
// reading freed memory; the program holds handles too where an object it
// uses may be ended by someone else.
//
// Main thread only: the counts are not atomic.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace Corvane
{

class CHandleTarget
{
public:
    // Shared by the object and its handles.
    struct SLife
    {
        uint32_t count = 1; // the object while it lives, and each handle
        bool ended = false;
        std::string name; // what the object was called when it ended
    };

    CHandleTarget() noexcept = default;
    // A copy is another object, with no handles yet.
    CHandleTarget(const CHandleTarget&) noexcept {}
    CHandleTarget& operator=(const CHandleTarget&) noexcept { return *this; }
    ~CHandleTarget();

    // From now on every handle finds the object gone; `name` is what a
    // report about it calls the object (an entity's name, a profile's).
    // Ending twice keeps the first name.
    void EndHandles(const std::string& name = std::string()) noexcept;
    bool HandlesEnded() const { return m_ended; }

    // The shared record, made on first use (already ended when the object
    // has), counted once more for the caller, who lets it go with Release.
    SLife* ShareLife() const;
    static void Release(SLife* life) noexcept;

private:
    mutable SLife* m_life = nullptr;
    bool m_ended = false;
};

namespace HandleTargetDetail
{
// Asked of a class only where it is complete: a unit that converts a pointer
// or a reference to a class it has only declared does not compile, so that
// no unit takes a target for a plain class.
template <class T, bool = std::is_class<T>::value>
struct IsTarget : std::false_type
{
};
template <class T>
struct IsTarget<T, true>
    : std::integral_constant<bool, sizeof(T) != 0 && std::is_base_of<CHandleTarget, T>::value>
{
};
} // namespace HandleTargetDetail

// The classes whose objects scripts reach through handles: the targets
// themselves, and bases of targets on the script side that are no targets
// of their own (such a base says so with a specialisation beside its class),
// so that a call of their methods through a handle whose object is gone is
// reported the same way.
template <class T>
struct IsScriptHandled : HandleTargetDetail::IsTarget<T>
{
};

} // namespace Corvane

// The binding library's converters for pointers and references to those
// classes, declared here so that every unit that sees such a class uses them
// (they are defined in ScriptHandles.h; a unit that converts one without it
// does not compile).
namespace luabind
{
template <class T, class Enable>
struct default_converter;

template <class T>
struct default_converter<T*,
                         typename std::enable_if<Corvane::IsScriptHandled<std::remove_cv_t<T>>::value>::type>;
template <class T>
struct default_converter<T&,
                         typename std::enable_if<Corvane::IsScriptHandled<std::remove_cv_t<T>>::value>::type>;
} // namespace luabind
