#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <new>

#include <unistd.h>

// glibc's own allocator entry points: the replacements below count, then call these.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
// The program's code, as the GNU linker lays it out.
extern char __executable_start;
extern char etext;
}

namespace {

enum Kind { kNew, kMalloc, kCalloc, kRealloc, kAligned, kKinds };
// Constant-initialised: allocations made before main are counted too.
std::atomic<long long> g_counts[kKinds];

std::atomic<long long> g_programAllocations{0};

// Counts one allocation of a kind made from `caller` (a return address): the program's own
// code, or a shared library such as the GL driver.
inline void Count(Kind kind, const void* caller) {
    g_counts[kind].fetch_add(1, std::memory_order_relaxed);
    const auto* c = static_cast<const char*>(caller);
    if (c >= &__executable_start && c < &etext)
        g_programAllocations.fetch_add(1, std::memory_order_relaxed);
}

#define CALLER __builtin_extract_return_addr(__builtin_return_address(0))

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* NewOrThrow(std::size_t size, const void* caller) {
    Count(kNew, caller);
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment, const void* caller) {
    Count(kNew, caller);
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* NewOrNull(std::size_t size, const void* caller) noexcept {
    Count(kNew, caller);
    return __libc_malloc(size ? size : 1);
}

void* AlignedNewOrNull(std::size_t size, std::align_val_t alignment, const void* caller) noexcept {
    Count(kNew, caller);
    return __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1);
}

}  // namespace

namespace Bench {

Allocations AllocationCounts() {
    return {g_counts[kNew].load(), g_counts[kMalloc].load(), g_counts[kCalloc].load(),
            g_counts[kRealloc].load(), g_counts[kAligned].load()};
}

long long AllocationCount() {
    return AllocationCounts().Total();
}

long long ProgramAllocationCount() {
    return g_programAllocations.load();
}

std::string Allocations::Describe() const {
    return "new " + std::to_string(operatorNew) + ", malloc " + std::to_string(malloc) +
           ", calloc " + std::to_string(calloc) + ", realloc " + std::to_string(realloc) +
           ", aligned " + std::to_string(aligned);
}

void ExpectNoAllocations(benchmark::State& state, const Allocations& before, long long frames,
                         const char* counter) {
    const Allocations made = AllocationCounts() - before;
    const double perFrame =
        static_cast<double>(made.Total()) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters[counter] = perFrame;
    if (made.Total() == 0) return;
    const std::string message = "steady-state frames allocated: " + std::to_string(made.Total()) +
                                " in " + std::to_string(frames) + " (" + made.Describe() + ")";
    std::fprintf(stderr, "%s\n", message.c_str());
    state.SkipWithError(message.c_str());
}

}  // namespace Bench

// The C allocator. Defined in the program, these take the place of glibc's for every library.
extern "C" {

void* malloc(std::size_t size) noexcept {
    Count(kMalloc, CALLER);
    return __libc_malloc(size);
}

void free(void* p) noexcept {
    __libc_free(p);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(kCalloc, CALLER);
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    if (size != 0 || !p) Count(kRealloc, CALLER);
    return __libc_realloc(p, size);
}

void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept {
    std::size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, bytes);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count(kAligned, CALLER);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count(kAligned, CALLER);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    Count(kAligned, CALLER);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    Count(kAligned, CALLER);
    return __libc_memalign(PageSize(), size);
}

void* pvalloc(std::size_t size) noexcept {
    Count(kAligned, CALLER);
    const std::size_t page = PageSize();
    return __libc_memalign(page, (size + page - 1) / page * page);
}

}  // extern "C"

// Every form of the global operator new and delete.
void* operator new(std::size_t size) {
    return NewOrThrow(size, CALLER);
}
void* operator new[](std::size_t size) {
    return NewOrThrow(size, CALLER);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NewOrNull(size, CALLER);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NewOrNull(size, CALLER);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment, CALLER);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment, CALLER);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedNewOrNull(size, alignment, CALLER);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedNewOrNull(size, alignment, CALLER);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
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
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
