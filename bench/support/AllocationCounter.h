// Counts heap allocations made through operator new, so a benchmark can report
// allocations per frame. Linked into every benchmark program.
#pragma once

namespace bench_support
{

// Allocations made so far by this process.
long AllocationCount();

} // namespace bench_support
