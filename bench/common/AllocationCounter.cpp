#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>

// glibc's own allocator under its public names.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);
// The program's code, as the GNU linker lays it out.
extern char __executable_start;
extern char etext;
}

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<long long> g_programAllocations{0};

// Counts one allocation made from `caller` (a return address).
inline void Count(const void* caller) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto* c = static_cast<const char*>(caller);
    if (c >= &__executable_start && c < &etext)
        g_programAllocations.fetch_add(1, std::memory_order_relaxed);
}

#define CALLER __builtin_extract_return_addr(__builtin_return_address(0))

void* NewOrThrow(std::size_t size, const void* caller) {
    Count(caller);
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment, const void* caller) {
    Count(caller);
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

long long Bench::AllocationCount() {
    return g_allocations.load();
}

long long Bench::ProgramAllocationCount() {
    return g_programAllocations.load();
}

extern "C" {

void* malloc(std::size_t size) {
    Count(CALLER);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Count(CALLER);
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
    Count(CALLER);
    return __libc_realloc(p, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(CALLER);
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count(CALLER);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count(CALLER);
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) {
    Count(CALLER);
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) {
    Count(CALLER);
    return __libc_pvalloc(size);
}

void free(void* p) {
    __libc_free(p);
}

}  // extern "C"

// Counting replacements of the global allocation functions (the C library's on both sides).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    return NewOrThrow(size, CALLER);
}
void* operator new[](std::size_t size) {
    return NewOrThrow(size, CALLER);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count(CALLER);
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count(CALLER);
    return __libc_malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment, CALLER);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment, CALLER);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
