#pragma once
// The inventory items. A new list is empty.

#include "Varo/Core/IdList.h"

namespace Varo::Inventory {

class ItemIds : public Core::IdList {
public:
    ItemIds() = default;  // no entries
};

}  // namespace Varo::Inventory
