/*
 * Takes the place of the C allocator and the global operator new and delete, counts each
 * allocation request and passes it on to glibc. Requests are counted by kind and, through the
 * return address, by whether the program's own code made them; while attribution is on, a stack
 * walk also looks past the runtime libraries for the code behind the call. A benchmark takes the
 * counts before its loop and hands them to the check after it. Frees are not counted.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <new>

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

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

// kNew covers every form of operator new, aligned ones included; kAligned is for the C functions
// only. kKinds stays last, as it sizes the array.
enum Kind { kNew, kMalloc, kCalloc, kRealloc, kAligned, kKinds };
// Constant-initialised: allocations made before main are counted too.
std::atomic<long long> g_counts[kKinds];

// Judged by the direct caller alone: an allocation a shared library makes on the program's behalf
// is left out, which is what attribution is for.
std::atomic<long long> g_programAllocations{0};

bool InProgram(const void* address) {
    const auto* c = static_cast<const char*>(address);
    return c >= &__executable_start && c < &etext;
}

// Attribution by call stack (StartAttributing): the code ranges of the runtime libraries,
// found once when it starts, and the counts.
struct CodeRange {
    const char* begin;
    const char* end;
};
constexpr int kMaxRuntimeRanges = 32;
// A fixed array, so collecting the ranges does not allocate; ranges beyond the limit are dropped.
CodeRange g_runtimeRanges[kMaxRuntimeRanges];
int g_runtimeRangeCount = 0;
std::atomic<bool> g_attributing{false};
std::atomic<long long> g_attributedProgram{0}, g_attributedLibraries{0};
std::atomic<const void*> g_firstProgramCaller{nullptr};
// Stops recursion: an allocation made during the stack walk would come back into Attribute on the
// same thread.
thread_local bool t_inAttribution = false;

bool InRuntime(const void* address) {
    const auto* c = static_cast<const char*>(address);
    for (int i = 0; i < g_runtimeRangeCount; ++i)
        if (c >= g_runtimeRanges[i].begin && c < g_runtimeRanges[i].end) return true;
    return false;
}

int AddRuntimeRanges(dl_phdr_info* info, std::size_t, void*) {
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    // Prefixes that run through ".so" accept a versioned name such as libc.so.6 but not
    // libcurl.so.
    const bool runtime =
        std::strncmp(base, "libc.so", 7) == 0 || std::strncmp(base, "libstdc++.so", 12) == 0 ||
        std::strncmp(base, "libgcc_s.so", 11) == 0 || std::strncmp(base, "libm.so", 7) == 0;
    // Returning 0 tells dl_iterate_phdr to go on to the next library.
    if (!runtime) return 0;
    for (int i = 0; i < info->dlpi_phnum && g_runtimeRangeCount < kMaxRuntimeRanges; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // Only loaded, executable segments can hold a return address. Their place in memory is the
        // library's load address plus the segment's own.
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const char* begin = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        g_runtimeRanges[g_runtimeRangeCount++] = {begin, begin + ph.p_memsz};
    }
    return 0;
}

// Walks the stack from the allocation's caller outwards past the runtime's own frames.
void Attribute(const void* caller) {
    if (t_inAttribution) return;
    t_inAttribution = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    int i = 0;
    // The frames before the caller belong to the counting code itself.
    while (i < n && frames[i] != caller)
        ++i;
    // Stays the direct caller if the walk does not find it or sees only runtime frames beyond it.
    // When libstdc++ allocates for a program function, the walk steps over the library's frames
    // and that function becomes the owner.
    const void* owner = caller;
    if (i < n) {
        while (i < n && InRuntime(frames[i]))
            ++i;
        if (i < n) owner = frames[i];
    }
    if (InProgram(owner)) {
        g_attributedProgram.fetch_add(1, std::memory_order_relaxed);
        const void* none = nullptr;
        // Succeeds only while the pointer is still null, so the first program caller is kept.
        g_firstProgramCaller.compare_exchange_strong(none, owner);
    } else {
        g_attributedLibraries.fetch_add(1, std::memory_order_relaxed);
    }
    t_inAttribution = false;
}

// Counts one allocation of a kind made from `caller` (a return address): the program's own
// code, or a shared library such as the GL driver.
inline void Count(Kind kind, const void* caller) {
    // Relaxed order is enough: these are plain totals, and no other data is published through
    // them.
    g_counts[kind].fetch_add(1, std::memory_order_relaxed);
    if (InProgram(caller)) g_programAllocations.fetch_add(1, std::memory_order_relaxed);
    if (g_attributing.load(std::memory_order_relaxed)) Attribute(caller);
}

// A macro, because the return address must be that of the replacement it is written in; a helper
// function would get an address inside the replacement instead.
#define CALLER __builtin_extract_return_addr(__builtin_return_address(0))

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* NewOrThrow(std::size_t size, const void* caller) {
    // Counted before the attempt, so a failed request counts too. __libc_malloc is called
    // directly, as going through malloc would count the same request again as kMalloc.
    Count(kNew, caller);
    // A size of 0 becomes 1, since operator new must return a non-null pointer even then.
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
    // The nothrow forms hand a failure back as null.
    return __libc_malloc(size ? size : 1);
}

void* AlignedNewOrNull(std::size_t size, std::align_val_t alignment, const void* caller) noexcept {
    Count(kNew, caller);
    return __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1);
}

}  // namespace

namespace Bench {

Allocations AllocationCounts() {
    // The order must match the fields of Allocations. The counters are read one after another, so
    // with other threads allocating this is not a single instant.
    return {g_counts[kNew].load(), g_counts[kMalloc].load(), g_counts[kCalloc].load(),
            g_counts[kRealloc].load(), g_counts[kAligned].load()};
}

long long AllocationCount() {
    return AllocationCounts().Total();
}

long long ProgramAllocationCount() {
    return g_programAllocations.load();
}

void StartAttributing() {
    if (g_runtimeRangeCount == 0) dl_iterate_phdr(AddRuntimeRanges, nullptr);
    // The first backtrace loads the unwinder, which allocates: done before counting starts.
    void* frames[4];
    backtrace(frames, 4);
    g_attributedProgram = 0;
    g_attributedLibraries = 0;
    g_firstProgramCaller = nullptr;
    // Switched on last, when the ranges are known and the counts are zero.
    g_attributing = true;
}

Attribution StopAttributing() {
    g_attributing = false;
    return {g_attributedProgram.load(), g_attributedLibraries.load(), g_firstProgramCaller.load()};
}

std::string Allocations::Describe() const {
    return "new " + std::to_string(operatorNew) + ", malloc " + std::to_string(malloc) +
           ", calloc " + std::to_string(calloc) + ", realloc " + std::to_string(realloc) +
           ", aligned " + std::to_string(aligned);
}

void ExpectNoAllocations(benchmark::State& state, const Allocations& before, long long frames,
                         const char* counter) {
    // Taken first, because the counter entry and the message below allocate memory themselves.
    const Allocations made = AllocationCounts() - before;
    // 3 allocations in 1000 frames give 0.003; a frame count of 0 is treated as 1.
    const double perFrame =
        static_cast<double>(made.Total()) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters[counter] = perFrame;
    // The counter is already set, so a run without allocations still reports its 0. Any allocation
    // at all marks the benchmark as failed.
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
    // Every replacement gets its memory from glibc, so this one call releases blocks of each kind,
    // aligned ones included.
    __libc_free(p);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(kCalloc, CALLER);
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    // With a live pointer, size 0 makes glibc free the block, so it is not an allocation; with a
    // null pointer it acts as malloc and counts.
    if (size != 0 || !p) Count(kRealloc, CALLER);
    return __libc_realloc(p, size);
}

void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept {
    std::size_t bytes;
    // On overflow the old block stays valid and nothing is counted; otherwise realloc does the
    // counting.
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
    // With 8-byte pointers 16 passes; 24 is a multiple of 8 but fails the power-of-two test (24 &
    // 23 = 16). 0 passes both, hence its own test.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    Count(kAligned, CALLER);
    void* p = __libc_memalign(alignment, size);
    // Errors are returned as the result, and the caller's pointer is left unwritten.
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
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 2 pages, 8192 bytes.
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

// The delete forms ignore size and alignment, as glibc needs only the pointer. Replacing them all
// keeps each block with the allocator it came from.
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
