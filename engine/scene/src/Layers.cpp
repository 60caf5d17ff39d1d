/*
 * Maps layer names to small indexes and builds bit masks from them, using one shared name table
 * whose empty entries are free.
 */
#include "Engine/Layers.h"

#include <array>

namespace Engine::Layers {
namespace {
std::array<std::string, kMaxLayers>& Names() {
    static std::array<std::string, kMaxLayers> names = [] {
        std::array<std::string, kMaxLayers> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

// Looking up an unknown name claims the first free slot from 1 up; -1 means the table is full.
int NameToLayer(std::string_view name) {
    auto& names = Names();
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[i] == name) return i;
    for (int i = 1; i < kMaxLayers; ++i)
        if (names[i].empty()) {
            names[i] = std::string(name);
            return i;
        }
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= kMaxLayers) return {};
    return Names()[layer];
}

unsigned Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        // Layers 0 and 3 give mask 9; a name without a slot adds nothing.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace Engine::Layers
