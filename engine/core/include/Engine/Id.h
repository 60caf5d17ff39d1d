#pragma once
// The one id of the engine's generational tables (SlotTable.h): a slot index and the slot's
// generation, tagged by what it names, so that an object's id cannot be passed where a
// collider's is wanted. The default id names nothing; `if (id)` is the test.
//
//   using ColliderId = Id<struct ColliderTag>;

#include <compare>
#include <cstdint>

namespace Engine {

template <class Tag>
struct Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never handed out: the empty id

    explicit operator bool() const { return generation != 0; }
    // The older spelling of the test above, kept while callers move over.
    bool IsValid() const { return generation != 0; }
    friend auto operator<=>(const Id&, const Id&) = default;
};

}  // namespace Engine
