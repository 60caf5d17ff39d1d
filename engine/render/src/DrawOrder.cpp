#include "Engine/DrawOrder.h"

#include <algorithm>
#include <cstring>

namespace Engine {

namespace {

// A reach's bits, ordered as the reach: non-negative floats compare as their bit patterns.
// Negative reaches and NaN count as 0.
std::uint32_t ReachBits(float reach) {
    const float r = reach > 0.f ? reach : 0.f;
    std::uint32_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    return bits;
}

}  // namespace

void SortOpaqueNearFirst(std::vector<DrawItem>& items) {
    // Gather each group, then key it by its farthest instance (the group breaks ties).
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.group != b.group ? a.group < b.group : a.index < b.index;
    });
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i;
        float farthest = 0.f;
        while (end < items.size() && items[end].group == items[i].group)
            farthest = std::max(farthest, items[end++].reach);
        const std::uint64_t key =
            static_cast<std::uint64_t>(ReachBits(farthest)) << 32 | items[i].group;
        for (std::size_t k = i; k < end; ++k)
            items[k].key = key;
        i = end;
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.key != b.key) return a.key < b.key;
        const std::uint32_t ra = ReachBits(a.reach), rb = ReachBits(b.reach);
        return ra != rb ? ra < rb : a.index < b.index;
    });
}

}  // namespace Engine
