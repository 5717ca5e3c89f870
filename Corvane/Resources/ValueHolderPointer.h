// A handle on a counted holder of the cache. Each live handle counts one
// reference; when the last one goes, the owner's release callback decides what
// happens to the holder (the texture cache frees the texture). Without an owner
// or callback the holder is deleted.
//
// Lock order: a handle's own mutex, then the owner's (the callback runs while
// the handle's mutex is held).
#pragma once

#include "Corvane/Resources/ValueHolder.h"

#include <mutex>
#include <utility>

namespace Corvane
{

template <typename T, typename Owner>
class CValueHolderPointer
{
public:
    using Holder = CValueHolder<T>;
    using Callback = void (Owner::*)(Holder*);

    CValueHolderPointer() = default;

    CValueHolderPointer(Owner* owner, Holder* holder, Callback callback)
        : m_holder(holder), m_owner(owner), m_callback(callback)
    {
        if (m_holder)
            m_holder->AddRef();
    }

    CValueHolderPointer(const CValueHolderPointer& other)
    {
        std::lock_guard<std::mutex> lock(other.m_mutex);
        m_holder = other.m_holder;
        m_owner = other.m_owner;
        m_callback = other.m_callback;
        if (m_holder)
            m_holder->AddRef();
    }

    CValueHolderPointer(CValueHolderPointer&& other) noexcept
    {
        std::lock_guard<std::mutex> lock(other.m_mutex);
        m_holder = std::exchange(other.m_holder, nullptr);
        m_owner = std::exchange(other.m_owner, nullptr);
        m_callback = std::exchange(other.m_callback, nullptr);
    }

    // The new holder is referenced before the old one is released, so handing
    // a handle its own holder (or itself) never frees what it holds.
    CValueHolderPointer& operator=(const CValueHolderPointer& other)
    {
        if (&other == this)
            return *this;
        Holder* holder;
        Owner* owner;
        Callback callback;
        {
            std::lock_guard<std::mutex> lock(other.m_mutex);
            holder = other.m_holder;
            owner = other.m_owner;
            callback = other.m_callback;
            if (holder)
                holder->AddRef();
        }
        Reset(holder, owner, callback);
        return *this;
    }

    CValueHolderPointer& operator=(CValueHolderPointer&& other) noexcept
    {
        if (&other == this)
            return *this;
        Holder* holder;
        Owner* owner;
        Callback callback;
        {
            std::lock_guard<std::mutex> lock(other.m_mutex);
            holder = std::exchange(other.m_holder, nullptr);
            owner = std::exchange(other.m_owner, nullptr);
            callback = std::exchange(other.m_callback, nullptr);
        }
        Reset(holder, owner, callback);
        return *this;
    }

    virtual ~CValueHolderPointer() { Release(); }

    // One more reference on the held holder; it is dropped by the cache
    // (ReleaseTexture) or by a matching DropExtraRef, never by this handle.
    void AddRef()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holder)
            m_holder->AddRef();
    }

    // Drops this handle's reference; the handle is empty afterwards.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ReleaseLocked();
    }

    T GetValue() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holder ? m_holder->GetValue() : T{};
    }

    bool IsEmpty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holder == nullptr;
    }

    // The holder's count (0 for an empty handle); for diagnostics and tests.
    int GetRefCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holder ? m_holder->GetRefCount() : 0;
    }

    Holder* GetHolder() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holder;
    }

private:
    // Takes over an already referenced holder and releases the previous one.
    void Reset(Holder* holder, Owner* owner, Callback callback)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ReleaseLocked();
        m_holder = holder;
        m_owner = owner;
        m_callback = callback;
    }

    void ReleaseLocked()
    {
        Holder* holder = std::exchange(m_holder, nullptr);
        if (!holder)
            return;
        if (holder->DecRef() == 0)
        {
            if (m_owner && m_callback)
                (m_owner->*m_callback)(holder);
            else
                delete holder;
        }
    }

    Holder* m_holder = nullptr;
    Owner* m_owner = nullptr;
    Callback m_callback = nullptr;
    mutable std::mutex m_mutex;
};

} // namespace Corvane
