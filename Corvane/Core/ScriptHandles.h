// Program objects reach scripts through handles (CHandle), whoever made
// them and however they are handed over: a pointer or reference to an object
// of a handle target's class becomes a handle when it reaches Lua (a
// method's result, a callback's argument, a global), and a class whose
// script constructor leaves the object to the entity manager names CHandle
// as its holder in class_<...>. A call, a field read or a field write through
// a handle whose object has ended, and any use of such a handle as an
// argument, is a Lua error, reported like any other script error, that
// names the class, the member and, when it had one, the object's name:
// `Sprite "fish" was destroyed: GetX`. Nothing else changes: the objects'
// owners still end them when they always did.
//
// Here are the binding library's side of it: the holder the library keeps
// for a handle, and the converters declared in HandleTarget.h.
#pragma once

#include "Corvane/Core/Handle.h"

#include <luabind/back_reference.hpp>
#include <luabind/detail/inheritance.hpp>
#include <luabind/detail/instance_holder.hpp>
#include <luabind/detail/make_instance.hpp>
#include <luabind/detail/policy.hpp>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

struct lua_State;

namespace Corvane
{
namespace ScriptHandles
{

// The id under which a held handle answers with its shared record.
inline luabind::detail::class_id LifeQuery()
{
    return luabind::detail::registered_class<CHandleTarget::SLife>::id;
}

// Pushes a handle to the object; nil for null or an object that has ended.
// An object that is the C++ part of a script's own object is that object.
template <class T>
void Push(lua_State* L, T* object)
{
    if (object && luabind::get_back_reference(L, object))
        return;
    CHandle<T> handle(object);
    if (!handle.Get())
    {
        lua_pushnil(L);
        return;
    }
    luabind::detail::make_instance(L, std::move(handle));
}

// When the value at `index` is a handle whose object has ended and a bound
// function is converting it: raises the script error that says so, through
// the binding library's error path. Otherwise nothing (the program converting
// a script's result gets no match, so its default).
void CheckNotEnded(lua_State* L, int index);

// The report for a use of an ended object of script class `className`,
// called `name` when it ended, through `member` (either may be empty).
std::string EndedMessage(const char* className, const std::string& name, const std::string& member);

} // namespace ScriptHandles
} // namespace Corvane

namespace luabind
{
namespace detail
{

// What the binding library holds for a handle: the object while it lives;
// once it has ended, nothing that converts (the caller reports why).
template <class T, class Pointee>
class pointer_holder<Corvane::CHandle<T>, Pointee> : public instance_holder
{
public:
    pointer_holder(Corvane::CHandle<T> handle, class_id dynamicId, void* dynamicPointer)
        : instance_holder(std::is_const<T>::value), m_handle(std::move(handle)), m_dynamicId(dynamicId),
          m_dynamicPointer(dynamicPointer)
    {
    }

    std::pair<void*, int> get(cast_graph const& casts, class_id target) const override
    {
        if (target == registered_class<Corvane::CHandle<T>>::id)
            return std::pair<void*, int>(&m_handle, 0);
        if (target == Corvane::ScriptHandles::LifeQuery())
            return std::pair<void*, int>(const_cast<Corvane::CHandleTarget::SLife*>(m_handle.Life()), 0);
        T* object = m_handle.Get();
        if (!object)
            return std::pair<void*, int>(static_cast<void*>(nullptr), -1);
        return casts.cast(const_cast<void*>(static_cast<const void*>(object)),
                          registered_class<std::remove_cv_t<T>>::id, target, m_dynamicId, m_dynamicPointer);
    }

    // A handle owns nothing it could give away.
    void release() override
    {
        throw std::runtime_error("luabind: smart pointer does not allow ownership transfer");
    }

private:
    mutable Corvane::CHandle<T> m_handle;
    class_id m_dynamicId;
    void* m_dynamicPointer;
};

} // namespace detail

namespace detail
{

// The library's own converter for a pointer or a reference to T (`Plain`),
// except that such an object reaches Lua as a handle when T is a handle
// target, and that a handle whose object has ended is reported, not just
// left unmatched.
template <class T, class Plain>
struct handle_converter : Plain
{
    using Plain::apply;

    template <class Decorated>
    int match(lua_State* L, Decorated decorated, int index)
    {
        const int score = Plain::match(L, decorated, index);
        if (score < 0)
            Corvane::ScriptHandles::CheckNotEnded(L, index);
        return score;
    }

protected:
    // `object`: a T* or a T&.
    template <class Object>
    void Push(lua_State* L, Object& object)
    {
        if constexpr (std::is_base_of<Corvane::CHandleTarget, std::remove_cv_t<T>>::value)
            Corvane::ScriptHandles::Push(L, Address(object));
        else
            Plain::apply(L, object);
    }

private:
    static T* Address(T* object) { return object; }
    static T* Address(T& object) { return std::addressof(object); }
};

} // namespace detail

// Pointers (`T*`, `T const*`) to objects scripts reach through handles.
template <class T>
struct default_converter<T*,
                         typename std::enable_if<Corvane::IsScriptHandled<std::remove_cv_t<T>>::value>::type>
    : detail::handle_converter<T, typename detail::default_converter_generator<T*>::type>
{
    using detail::handle_converter<T, typename detail::default_converter_generator<T*>::type>::apply;
    void apply(lua_State* L, T* object) { this->Push(L, object); }
};

// References (`T&`, `T const&`) to them, the object a method is called on
// among them.
template <class T>
struct default_converter<T&,
                         typename std::enable_if<Corvane::IsScriptHandled<std::remove_cv_t<T>>::value>::type>
    : detail::handle_converter<T, typename detail::default_converter_generator<T&>::type>
{
    using detail::handle_converter<T, typename detail::default_converter_generator<T&>::type>::apply;
    void apply(lua_State* L, T& object) { this->Push(L, object); }
};

} // namespace luabind
