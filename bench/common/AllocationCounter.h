#pragma once
// Counts heap allocations: linking the `bench_allocation_counter` object library replaces, in
// the whole program (shared libraries included), malloc, calloc, realloc, reallocarray, the
// aligned forms (posix_memalign, aligned_alloc, memalign, valloc, pvalloc) and every form of
// operator new / new[] with counting ones. Frees are not counted.

#include <benchmark/benchmark.h>

#include <string>

namespace Bench {

struct Allocations {
    long long operatorNew = 0;  // every form, aligned and nothrow included
    long long malloc = 0;
    long long calloc = 0;
    long long realloc = 0;  // reallocarray too; a realloc to size 0 (a free) is not counted
    long long aligned = 0;  // posix_memalign, aligned_alloc, memalign, valloc, pvalloc

    long long Total() const { return operatorNew + malloc + calloc + realloc + aligned; }
    Allocations operator-(const Allocations& o) const {
        return {operatorNew - o.operatorNew, malloc - o.malloc, calloc - o.calloc,
                realloc - o.realloc, aligned - o.aligned};
    }
    std::string Describe() const;  // "new 3, malloc 1, calloc 0, realloc 0, aligned 0"
};

// Allocations of every kind since the program started.
Allocations AllocationCounts();
// All of them, added up.
long long AllocationCount();
// Those called from the program's own code (the engine and game libraries linked into it),
// not from inside a shared library such as the GL driver.
long long ProgramAllocationCount();

// The check of a steady-state benchmark: reports the allocations per frame (or per cycle,
// under the counter's name) and, when the frames measured allocated at all, fails the
// benchmark with the counts by kind (also printed on standard error).
void ExpectNoAllocations(benchmark::State& state, const Allocations& before, long long frames,
                         const char* counter = "allocs_per_frame");

}  // namespace Bench
