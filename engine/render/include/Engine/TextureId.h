#pragma once
// A texture known to the renderer, by its slot. Slot 0 is plain white, so a default id draws
// untextured.

#include <cstdint>

namespace Engine {

struct TextureId {
    std::uint32_t index = 0;
    bool operator==(const TextureId&) const = default;
};

}  // namespace Engine
