// Bullet's memory: every block Bullet asks for goes through the free lists here.
//
// Bullet's broadphase re-links the tree node of a body each time the body moves from its set of
// resting boxes to its set of moving ones (or back), and it keeps only one spare node, so a
// world of walkers and coins freed and made small blocks every frame. Blocks up to 512 bytes
// are kept on free lists by size instead, so that a running world, once its lists are warm,
// allocates nothing; larger blocks (pools, arrays) go to the system allocator as before.
//
// Installed once for the whole program (Bullet has one allocator) when the first physics world
// is made. A block Bullet made before that (a bare Bullet world of a benchmark) carries no
// header of ours and goes back to the system allocator when freed.

#include "BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Engine {
namespace {

constexpr std::size_t kGranule = 16;  // size step of the lists, and the header's size
constexpr std::size_t kClasses = 32;  // lists for 16, 32, ..., 512 bytes
constexpr std::uint64_t kMagic = 0x42756c6c65744d65ull;

struct alignas(16) Header {
    std::uint64_t magic;
    std::uint64_t sizeClass;  // 0: a large block from the system allocator
};
static_assert(sizeof(Header) == kGranule);

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex mutex;  // Bullet runs on the main thread; the lock keeps stray threads safe
    FreeBlock* heads[kClasses + 1] = {};
};

// Never destroyed: Bullet may free blocks from other static destructors at exit.
Lists& Shared() {
    static Lists* lists = new Lists;
    return *lists;
}

void* Allocate(std::size_t size) {
    const std::size_t sizeClass = size == 0 ? 1 : (size + kGranule - 1) / kGranule;
    Header* header = nullptr;
    if (sizeClass > kClasses) {
        header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!header) return nullptr;
        header->sizeClass = 0;
    } else {
        Lists& lists = Shared();
        {
            std::lock_guard lock(lists.mutex);
            if (FreeBlock* block = lists.heads[sizeClass]) {
                lists.heads[sizeClass] = block->next;
                header = reinterpret_cast<Header*>(block);
            }
        }
        if (!header) {
            header = static_cast<Header*>(std::malloc(sizeof(Header) + sizeClass * kGranule));
            if (!header) return nullptr;
        }
        header->sizeClass = sizeClass;
        size = sizeClass * kGranule;
    }
    header->magic = kMagic;
    void* block = header + 1;
    std::memset(block, 0, size);  // Bullet's own allocator hands out zeroed memory
    return block;
}

void Release(void* block) {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->magic != kMagic) {
        std::free(block);  // made before the lists were installed
        return;
    }
    const std::uint64_t sizeClass = header->sizeClass;
    header->magic = 0;
    if (sizeClass == 0 || sizeClass > kClasses) {
        std::free(header);
        return;
    }
    Lists& lists = Shared();
    std::lock_guard lock(lists.mutex);
    auto* free = reinterpret_cast<FreeBlock*>(header);
    free->next = lists.heads[sizeClass];
    lists.heads[sizeClass] = free;
}

}  // namespace

void UseBulletMemory() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Allocate, &Release);
        return true;
    }();
    (void)installed;
}

}  // namespace Engine
