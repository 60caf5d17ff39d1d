#pragma once
// Counts heap allocations: linking the `bench_allocation_counter` object library replaces the
// global operator new of the program with a counting one.

namespace Bench {
// Allocations made through operator new since the program started.
long long AllocationCount();
}  // namespace Bench
