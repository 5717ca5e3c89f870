// Minor page faults of the whole process so far (getrusage), for the
// "faults/frame" figure every frame benchmark reports beside its allocations:
// memory a frame takes afresh from the kernel costs a fault per page even
// where no allocation is counted (a library's own pool, the C library handing
// freed memory back and taking it again).
#pragma once

#include <sys/resource.h>

namespace bench_support
{

inline long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace bench_support
