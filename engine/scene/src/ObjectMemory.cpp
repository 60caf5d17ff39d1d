#include "Engine/ObjectMemory.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Engine::ObjectMemory {
namespace {

constexpr std::size_t kGranule = 16;  // size step of the free lists, and every block's alignment
constexpr std::size_t kClasses = kLargest / kGranule;

struct FreeBlock {
    FreeBlock* next;
};

struct State {
    std::mutex mutex;  // objects are made on the main thread; the lock keeps stray threads safe
    std::array<FreeBlock*, kClasses + 1> heads{};
    unsigned char* cursor = nullptr;  // the unused rest of the newest chunk
    unsigned char* limit = nullptr;
    std::size_t chunks = 0;
    std::size_t handOuts = 0;  // blocks given out, from the chunks or the free lists
};

// Never destroyed: objects may be freed by other static destructors at exit.
State& Shared() {
    static State* state = new State;
    return *state;
}

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 1 : (size + kGranule - 1) / kGranule;
}

void NewChunk(State& s) {
    void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (!chunk) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(chunk, kChunkBytes, MADV_HUGEPAGE);  // advice only: without huge pages it still works
#endif
    // The rest of the previous chunk (smaller than one block of this size) stays unused.
    s.cursor = static_cast<unsigned char*>(chunk);
    s.limit = s.cursor + kChunkBytes;
    ++s.chunks;
}

}  // namespace

void* Allocate(std::size_t size) {
    if constexpr (!kPooled) return ::operator new(size);
    if (size > kLargest) return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    ++s.handOuts;
    if (FreeBlock* block = s.heads[sizeClass]) {
        s.heads[sizeClass] = block->next;
        return block;
    }
    const std::size_t bytes = sizeClass * kGranule;
    if (static_cast<std::size_t>(s.limit - s.cursor) < bytes) NewChunk(s);
    void* block = s.cursor;
    s.cursor += bytes;
    return block;
}

void Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if constexpr (!kPooled) {
        ::operator delete(p);
        return;
    }
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    auto* block = static_cast<FreeBlock*>(p);
    const std::size_t sizeClass = ClassOf(size);
    block->next = s.heads[sizeClass];
    s.heads[sizeClass] = block;
}

std::size_t HandOutCount() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.handOuts;
}

std::size_t ChunkCount() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.chunks;
}

}  // namespace Engine::ObjectMemory
