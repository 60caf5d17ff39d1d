#pragma once
// The ways an inventory item is bought.

#include "Varo/Core/IdList.h"

namespace Varo::Inventory {

class BuyMethodIds : public Core::IdList {
public:
    BuyMethodIds() : IdList({"currency", "rewarded", "free"}) {}
};

}  // namespace Varo::Inventory
