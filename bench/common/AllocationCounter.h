#pragma once
// Counts heap allocations: linking the `bench_allocation_counter` object library replaces the
// program's allocation functions (operator new in all its forms, malloc, calloc, realloc,
// aligned_alloc, posix_memalign, memalign, valloc, pvalloc) with counting ones that hand on to
// the C library's own. Shared libraries (the GL driver, SDL, Bullet) reach the replacements
// too, so their allocations are counted as well; each is also told apart by its caller.

namespace Bench {
// Allocations since the program started, by anyone.
long long AllocationCount();
// Those called from the program's own code (the engine and game libraries linked into it),
// not from inside a shared library such as the GL driver.
long long ProgramAllocationCount();
}  // namespace Bench
