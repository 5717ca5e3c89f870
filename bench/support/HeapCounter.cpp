/*
 * Allocating calls add one to a shared atomic total and then go on to glibc; frees leave it alone,
 * so it never falls, and a caller measures a stretch of work by subtracting two readings.
 */
#include "bench/support/HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's allocator under its own names; the replacements below forward to it.
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* p, size_t size);
    void __libc_free(void* p);
    void* __libc_memalign(size_t alignment, size_t size);
    void* __libc_valloc(size_t size);
    void* __libc_pvalloc(size_t size);
}

namespace
{
// Constant-initialised, so it is ready for allocations made before any constructor runs.
std::atomic<long> allocations{0};

void Count()
{
    // Relaxed order is enough because the total guards no other data. Nothing here may allocate,
    // or malloc would call itself without end.
    allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

long bench_support::HeapAllocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

extern "C"
{

    void* malloc(size_t size)
    {
        Count();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        Count();
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, size_t size)
    {
        // Counts one even when the block is resized in place.
        Count();
        return __libc_realloc(p, size);
    }

    void free(void* p)
    {
        __libc_free(p);
    }

    void* memalign(size_t alignment, size_t size)
    {
        Count();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        Count();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** out, size_t alignment, size_t size)
    {
        // With 8-byte pointers, 24 passes the multiple test but fails the power-of-two one (24 &
        // 23 = 16). Rejected calls are not counted.
        if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        Count();
        void* p = __libc_memalign(alignment, size);
        // The error is returned and *out stays untouched.
        if (!p && size)
            return ENOMEM;
        *out = p;
        return 0;
    }

    void* valloc(size_t size)
    {
        Count();
        return __libc_valloc(size);
    }

    void* pvalloc(size_t size)
    {
        Count();
        return __libc_pvalloc(size);
    }

} // extern "C"
