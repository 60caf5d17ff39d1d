#pragma once
// One item of the catalogue (a skin, a decoration): what it is, how it looks and how it is
// obtained. The inventory's catalogue is a list of these, set in the scene.

#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Varo/Core/IdAttribute.h"

#include <string>
#include <vector>

namespace Varo::Inventory {

struct InventoryItem {
    std::string Id;
    static constexpr IdAttribute c_IdList{"ItemIds"};
    // The item's types; an item may belong to several ("skin", "decoration").
    std::vector<std::string> Type;
    static constexpr IdAttribute c_TypeList{"ItemTypeIds"};
    // Sprite name of the item's picture.
    std::string Icon;
    // The object that represents the item ("template:Name").
    Engine::Handle<Engine::GameObject> Template;
    // How it is obtained: "currency" (paid), "rewarded" or "free".
    std::string CurrencyType;
    static constexpr IdAttribute c_CurrencyTypeList{"BuyMethodIds"};
    // The currency paid when CurrencyType is "currency", and the price in it.
    std::string Currency;
    static constexpr IdAttribute c_CurrencyList{"CurrencyIds"};
    int CurrencyAmount = 0;

    template <class V>
    void Visit(V& v) {
        v("Id", Id);
        v("Type", Type);
        v("Icon", Icon);
        v("Template", Template);
        v("CurrencyType", CurrencyType);
        v("Currency", Currency);
        v("CurrencyAmount", CurrencyAmount);
    }
};

}  // namespace Varo::Inventory
