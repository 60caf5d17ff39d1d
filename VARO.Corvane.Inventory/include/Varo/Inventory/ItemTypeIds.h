#pragma once
// The kinds of inventory item.

#include "Varo/Core/IdList.h"

namespace Varo::Inventory {

class ItemTypeIds : public Core::IdList {
public:
    ItemTypeIds() : IdList({"skin", "decoration"}) {}
};

}  // namespace Varo::Inventory
