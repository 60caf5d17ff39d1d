#pragma once
// The player's inventory: integer balances by currency id ("coin", "bloc", resource ids),
// temporary balances kept in memory only, and the items of the catalogue with their states.
//
// Rules it keeps:
// - Balances live under "Currency" + id and item states under "ItemState" + id in the
//   preferences store, through the settings gateway (SaveManager); a missing key reads as 0
//   and the 0 is written back. Nothing here saves the store to disk.
// - Balances are never refused or bounded: zero and negative values are stored as given.
//   Callers check that a balance suffices before they spend.
// - Every change is announced after it is stored, synchronously, with the new value.
// - Temporary balances are never persisted and crediting them does not reset them.
// - A catalogue id that is not found is logged as "[ItemManager] Can't find item : " + id and
//   the operation returns false or does nothing.
// - Without a SaveManager in the scene nothing can be read or stored: reads give 0 (NONE),
//   writes are dropped, and each is logged as an error.

#include "Engine/Event.h"
#include "Varo/Core/SingletonMB.h"
#include "Varo/Inventory/InventoryItem.h"
#include "Varo/Inventory/InventoryItemState.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varo::Core {
class SaveManager;
}

namespace Varo::Inventory {

class InventoryManager : public Core::SingletonMB<InventoryManager> {
public:
    // Prefixes of the stored keys; the id follows with no separator.
    static constexpr std::string_view c_currency = "Currency";
    static constexpr std::string_view c_itemState = "ItemState";

    // Raised after a persistent balance is set, with the currency id and the new balance.
    Engine::Event<const std::string&, int> OnCurrencyChanged;
    // Raised after a temporary balance is set, with the currency id and the new value.
    Engine::Event<const std::string&, int> OnTempCurrencyChanged;
    // Raised after item states change.
    Engine::Event<> OnInventoryItemChanged;

    // Currencies.
    // Returns the stored balance of the currency (0, written back, when missing).
    int GetCurrency(const std::string& _id);
    // Stores the balance as given, then raises OnCurrencyChanged.
    void SetCurrency(const std::string& _id, int _value);
    // Adds to the balance; a negative value spends.
    // Adds to the stored balance; the sum saturates at the int range's ends.
    void AddCurrency(const std::string& _id, int _value);

    // Temporary currencies.
    // Returns the temporary balance, 0 when the id has none.
    int GetTempCurrency(const std::string& _id) const;
    // Keeps the value in memory, then raises OnTempCurrencyChanged.
    void SetTempCurrency(const std::string& _id, int _value);
    void AddTempCurrency(const std::string& _id, int _value);
    // Adds the temporary balance of one currency to its stored balance.
    void CreditTempCurrency(const std::string& _id);
    // Adds every temporary balance to its stored balance, in id order.
    void CreditTempCurrency();

    // Items.
    // The catalogue, as set in the scene.
    const std::vector<InventoryItem>& InventoryItems() const { return m_inventoryItems; }
    // Returns the first catalogue item with that id, or none.
    const InventoryItem* GetItem(std::string_view _id) const;
    // Returns the stored state; NONE when missing or not a known state value.
    InventoryItemState GetItemState(const std::string& _id);
    // Tells whether the item could be bought now: free and rewarded items always, paid ones
    // when the balance covers the price. The item's state plays no part.
    bool CanBuyItem(const std::string& _id);
    // Makes an item that is not owned yet OWNED; true when this call did it. A paid item is
    // charged unless _free; a rewarded or free item is obtained only with _free.
    bool BuyItem(const std::string& _id, bool _free = false);
    // Equips an owned item and unequips every item sharing a type with it.
    void EquipItem(const std::string& _id);
    // Puts an equipped item back to OWNED; with _refresh raises OnInventoryItemChanged even
    // when nothing changed.
    void UnequipItem(const std::string& _id, bool _refresh = true);

    // New lists of catalogue items in catalogue order, filtered by state when one is given:
    // those having one of _types, those having _type, or all of them.
    std::vector<const InventoryItem*> GetItems(
        const std::vector<std::string>& _types,
        std::optional<InventoryItemState> _state = std::nullopt);
    std::vector<const InventoryItem*> GetItems(
        std::string_view _type, std::optional<InventoryItemState> _state = std::nullopt);
    std::vector<const InventoryItem*> GetItems(
        std::optional<InventoryItemState> _state = std::nullopt);

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_inventoryItems", m_inventoryItems);
    }

private:
    void SetItemState(const std::string& _id, InventoryItemState _state);
    const InventoryItem* FindItemOrLog(std::string_view _id) const;
    bool MatchesState(const InventoryItem& item, std::optional<InventoryItemState> state);
    static bool HasType(const InventoryItem& _item, const std::vector<std::string>& _types);
    static bool HasType(const InventoryItem& _item, std::string_view _type);
    // The settings gateway, or none with an error naming the operation.
    static Core::SaveManager* Save(std::string_view operation);

    std::vector<InventoryItem> m_inventoryItems;
    std::map<std::string, int, std::less<>> m_tempCurrency;
};

}  // namespace Varo::Inventory
