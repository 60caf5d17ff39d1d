#pragma once
// Where an item stands for the player. Stored as its integer value under "ItemState" + id.

#include "Engine/EnumNames.h"

#include <array>

namespace Varo::Inventory {

enum class InventoryItemState { NONE = 0, OWNED = 1, EQUIPPED = 2 };

}  // namespace Varo::Inventory

template <>
struct Engine::EnumNames<Varo::Inventory::InventoryItemState> {
    static constexpr std::array names{"NONE", "OWNED", "EQUIPPED"};
};
