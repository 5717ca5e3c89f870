// A reference count changed only by atomic increments and decrements. The
// texture and font holders of the cache derive from it, and so do objects that
// scripts keep alive by count (GUI controls, level screens).
#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{

class CRefCounter
{
public:
    CRefCounter() = default;
    CRefCounter(const CRefCounter&) : m_refCount(0) {} // a copy starts uncounted
    CRefCounter& operator=(const CRefCounter&) { return *this; }
    virtual ~CRefCounter() = default;

    // Both return the count after the change.
    int32_t AddRef() { return m_refCount.fetch_add(1, std::memory_order_acq_rel) + 1; }
    int32_t DecRef() { return m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    int32_t GetRefCount() const { return m_refCount.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_refCount{0};
};

} // namespace Corvane
