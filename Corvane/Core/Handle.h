// A handle to an object that tells its handles when it ends (CHandleTarget):
// it gives the object while the object lives and null once it has ended,
// never a dangling pointer. It does not own the object and does not keep it
// alive.
//
// Scripts hold program objects through handles (ScriptHandles.h: every
// pointer or reference to such an object that reaches Lua becomes one, and
// a class whose script constructor leaves the object to the entity manager
// names CHandle as its holder); the program holds them where an object it
// uses may be ended by someone else, a script say.
#pragma once

#include "Corvane/Core/HandleTarget.h"

#include <type_traits>
#include <utility>

namespace Corvane
{

// A class holding a handle may name T before T is complete.
template <class T>
class CHandle
{
public:
    CHandle() noexcept = default;
    explicit CHandle(T* object) : m_object(object), m_life(object ? Target(object).ShareLife() : nullptr) {}
    CHandle(const CHandle& other) noexcept : m_object(other.m_object), m_life(other.m_life)
    {
        if (m_life)
            ++m_life->count;
    }
    CHandle(CHandle&& other) noexcept : m_object(other.m_object), m_life(other.m_life)
    {
        other.m_object = nullptr;
        other.m_life = nullptr;
    }
    CHandle& operator=(CHandle other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_life, other.m_life);
        return *this;
    }
    CHandle& operator=(T* object) { return *this = CHandle(object); }
    ~CHandle() { CHandleTarget::Release(m_life); }

    // The object, or null when there is none or it has ended.
    T* Get() const noexcept { return m_life && !m_life->ended ? m_object : nullptr; }
    T* operator->() const noexcept { return Get(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    // There was an object and it has ended.
    bool IsGone() const noexcept { return m_life && m_life->ended; }
    // The shared record (null for an empty handle).
    const CHandleTarget::SLife* Life() const noexcept { return m_life; }

private:
    static const CHandleTarget& Target(T* object)
    {
        static_assert(std::is_base_of<CHandleTarget, std::remove_cv_t<T>>::value,
                      "a handle follows only objects that tell their handles when they end");
        return *object;
    }

    T* m_object = nullptr;
    CHandleTarget::SLife* m_life = nullptr;
};

// What the binding library calls to reach a held object.
template <class T>
T* get_pointer(const CHandle<T>& handle) noexcept
{
    return handle.Get();
}

} // namespace Corvane
