#pragma once
// Counts heap allocations: linking the `bench_allocation_counter` object library replaces, in
// the whole program, malloc, calloc, realloc, reallocarray, the aligned forms (posix_memalign,
// aligned_alloc, memalign, valloc, pvalloc) and every form of operator new / new[] with
// counting ones that hand on to the C library's own. Shared libraries (the GL driver, SDL,
// Bullet) reach the replacements too, so their allocations are counted as well; each is also
// told apart by its caller. Frees are not counted. Its scope is the heap: blocks that pools
// give out again from their free lists (the engine's object memory and sequence frames,
// Bullet's manifolds and algorithms) are not allocations here; PoolHandOuts.h counts those.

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

// A finer split for a check pass, too slow for timed frames: while attribution is on, each
// allocation, on any thread, is put down to the nearest function on its call stack outside the
// C and C++ runtime libraries (libc, libstdc++, libgcc, libm). A std::string or std::vector that
// our code grows through libstdc++ is then the program's; what the GL driver, X or SDL allocate
// for themselves is the libraries'. The immediate-caller split of ProgramAllocationCount puts
// the first kind on the libraries.
struct Attribution {
    long long program = 0;    // the nearest caller is in the program's own code
    long long libraries = 0;  // in a shared library other than the runtime's
    // Return address, in the program, of the first program allocation seen (0: none).
    const void* firstProgramCaller = nullptr;
};
void StartAttributing();
Attribution StopAttributing();

// The check of a steady-state benchmark: reports the allocations per frame (or per cycle,
// under the counter's name) and, when the frames measured allocated at all, fails the
// benchmark with the counts by kind (also printed on standard error).
void ExpectNoAllocations(benchmark::State& state, const Allocations& before, long long frames,
                         const char* counter = "allocs_per_frame");

}  // namespace Bench
