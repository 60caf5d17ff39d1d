#pragma once
// The memory of scene objects and components (every Object). Blocks up to kLargest bytes are
// cut one after the other from large chunks, so the objects and components of one copied
// subtree (a customer and its body) lie side by side in the order they were made, and are
// reused from free lists by size once given back. On Linux the chunks are offered to the kernel
// as huge pages: a frame that visits every object of a big level then needs a few address
// translations instead of one per 4 KB page it touches.
//
// Sanitizer builds use the global allocator instead, so that a stale object is still caught.

#include <cstddef>

namespace Engine::ObjectMemory {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

inline constexpr std::size_t kLargest = 2048;         // larger blocks: the global allocator
inline constexpr std::size_t kChunkBytes = 2u << 20;  // one huge page

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;
// Chunks taken so far (tests).
std::size_t ChunkCount();
// Blocks handed out from the chunks and the free lists since the start (those over kLargest go
// to the global allocator and are not counted here): what a benchmark reports beside the heap.
std::size_t HandOutCount();

}  // namespace Engine::ObjectMemory
