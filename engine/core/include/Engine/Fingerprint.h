#pragma once
// FNV-1a over 8-byte words, then the tail bytes: a fast content fingerprint for cache keys and
// for checksums against a damaged file. Not a secret and not proof against a forged file.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine {

inline constexpr std::uint64_t kFnv1aStart = 0xcbf29ce484222325ull;

// Fingerprint of the bytes, going on from h (the start value, or an earlier fingerprint, so that
// several pieces fold into one).
inline std::uint64_t Fnv1a(std::uint64_t h, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
    }
    for (; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

inline std::uint64_t Fnv1a(const void* bytes, std::size_t size) {
    return Fnv1a(kFnv1aStart, bytes, size);
}

}  // namespace Engine
