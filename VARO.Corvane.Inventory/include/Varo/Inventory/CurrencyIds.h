#pragma once
// The currencies of the inventory.

#include "Varo/Core/IdList.h"

namespace Varo::Inventory {

class CurrencyIds : public Core::IdList {
public:
    CurrencyIds() : IdList({"coin"}) {}
};

}  // namespace Varo::Inventory
