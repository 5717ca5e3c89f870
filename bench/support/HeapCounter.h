// Counts every heap allocation of the process, from any thread and any
// library, the GL driver's included: the program replaces malloc and its
// family (glibc's documented way), and each call is counted before it is
// handed to glibc's own allocator. Only the programs that link
// bench_heap_counter get the replacement.
#pragma once

namespace bench_support
{

// malloc, calloc, realloc, memalign, posix_memalign, aligned_alloc, valloc
// and pvalloc calls made so far by the whole process.
long HeapAllocationCount();

} // namespace bench_support
