/*
 * Keeps the player's currencies and item states in the save manager, and looks items up in the
 * catalogue, m_inventoryItems. Saved values are reached through Save(), which may give null, and
 * Key(), which builds the save key. Balances change through SetCurrency and SetTempCurrency, so an
 * event follows each write. Temporary balances stay in m_tempCurrency until CreditTempCurrency
 * adds them to the saved ones. Buying and equipping check the catalogue and stored state before
 * they write.
 */
#include "Varo/Inventory/InventoryManager.h"

#include "Engine/Log.h"
#include "Varo/Core/SaveManager.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Varo::Inventory {

namespace {

// A balance plus an amount, held at the int range's ends instead of wrapping round.
int SaturatedSum(int balance, int amount) {
    // Added in long long because an int sum could overflow: 2147483600 + 100 gives 2147483700,
    // which is then held at 2147483647.
    const long long sum = static_cast<long long>(balance) + amount;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Nothing is put between the two parts, so a separator has to come with the prefix.
std::string Key(std::string_view prefix, std::string_view id) {
    std::string key;
    key.reserve(prefix.size() + id.size());
    key.append(prefix).append(id);
    return key;
}

}  // namespace

// Logs the operation's name and returns null when there is no instance, so callers must test the
// result.
Core::SaveManager* InventoryManager::Save(std::string_view operation) {
    Core::SaveManager* save = Core::SaveManager::Instance();
    if (!save)
        Engine::Log::Error("[InventoryManager] " + std::string(operation) +
                           ": no SaveManager in the scene");
    return save;
}

// ---------------------------------------------------------------------------------------------
// Currencies

int InventoryManager::GetCurrency(const std::string& _id) {
    Core::SaveManager* save = Save("GetCurrency");
    return save ? save->GetInt(Key(c_currency, _id), 0) : 0;
}

void InventoryManager::SetCurrency(const std::string& _id, int _value) {
    Core::SaveManager* save = Save("SetCurrency");
    if (!save) return;
    // Stored before the event, so a listener that reads the balance back gets the new one. Without
    // a save manager there is neither a write nor an event.
    save->SetInt(Key(c_currency, _id), _value);
    OnCurrencyChanged.Raise(_id, _value);
}

void InventoryManager::AddCurrency(const std::string& _id, int _value) {
    SetCurrency(_id, SaturatedSum(GetCurrency(_id), _value));
}

// ---------------------------------------------------------------------------------------------
// Temporary currencies

int InventoryManager::GetTempCurrency(const std::string& _id) const {
    auto it = m_tempCurrency.find(_id);
    return it == m_tempCurrency.end() ? 0 : it->second;
}

void InventoryManager::SetTempCurrency(const std::string& _id, int _value) {
    m_tempCurrency[_id] = _value;
    OnTempCurrencyChanged.Raise(_id, _value);
}

void InventoryManager::AddTempCurrency(const std::string& _id, int _value) {
    SetTempCurrency(_id, SaturatedSum(GetTempCurrency(_id), _value));
}

void InventoryManager::CreditTempCurrency(const std::string& _id) {
    // The temporary balance stays as it is, so a further call adds it again: 10 saved and 5
    // temporary give 15, then 20.
    SetCurrency(_id, SaturatedSum(GetCurrency(_id), GetTempCurrency(_id)));
}

void InventoryManager::CreditTempCurrency() {
    // A listener of the balance may set temporary balances: walk a copy.
    const std::vector<std::pair<std::string, int>> entries(m_tempCurrency.begin(),
                                                           m_tempCurrency.end());
    // Amounts come from the copy, but the saved balance is read afresh for each id, so what a
    // listener saved meanwhile is kept.
    for (const auto& [id, amount] : entries)
        SetCurrency(id, SaturatedSum(GetCurrency(id), amount));
}

// ---------------------------------------------------------------------------------------------
// Items

const InventoryItem* InventoryManager::GetItem(std::string_view _id) const {
    // The first match wins if an id is there twice. The pointer leads into the catalogue itself,
    // so it must not be kept across a change to it.
    for (const InventoryItem& item : m_inventoryItems)
        if (item.Id == _id) return &item;
    return nullptr;
}

const InventoryItem* InventoryManager::FindItemOrLog(std::string_view _id) const {
    const InventoryItem* item = GetItem(_id);
    if (!item) Engine::Log::Error("[ItemManager] Can't find item : " + std::string(_id));
    return item;
}

InventoryItemState InventoryManager::GetItemState(const std::string& _id) {
    Core::SaveManager* save = Save("GetItemState");
    if (!save) return InventoryItemState::NONE;
    // An item with no saved state reads as 0; a number that is neither OWNED nor EQUIPPED ends as
    // NONE.
    const int stored = save->GetInt(Key(c_itemState, _id), 0);
    switch (stored) {
        case static_cast<int>(InventoryItemState::OWNED):
            return InventoryItemState::OWNED;
        case static_cast<int>(InventoryItemState::EQUIPPED):
            return InventoryItemState::EQUIPPED;
        default:
            return InventoryItemState::NONE;
    }
}

void InventoryManager::SetItemState(const std::string& _id, InventoryItemState _state) {
    if (Core::SaveManager* save = Save("SetItemState"))
        save->SetInt(Key(c_itemState, _id), static_cast<int>(_state));
}

// Weighs the price only: an item already owned can still give true, and one whose CurrencyType is
// not "currency" passes without a balance check.
bool InventoryManager::CanBuyItem(const std::string& _id) {
    const InventoryItem* item = FindItemOrLog(_id);
    if (!item) return false;
    if (item->CurrencyType != "currency") return true;
    return GetCurrency(item->Currency) >= item->CurrencyAmount;
}

bool InventoryManager::BuyItem(const std::string& _id, bool _free) {
    const InventoryItem* item = FindItemOrLog(_id);
    if (!item) return false;
    // Comes before payment, so an owned item is not charged for again, and a free grant cannot
    // turn EQUIPPED back into OWNED.
    if (GetItemState(_id) != InventoryItemState::NONE) return false;
    if (!_free) {
        if (item->CurrencyType != "currency") return false;
        // Copies: a listener of the balance may touch the catalogue.
        const std::string currency = item->Currency;
        const int price = item->CurrencyAmount;
        const int balance = GetCurrency(currency);
        if (balance < price) return false;
        // A balance of 100 and a price of 30 store 70. Listeners run here, before the item is
        // owned; item is not used afterwards, as they may have changed the catalogue.
        SetCurrency(currency, balance - price);
    }
    SetItemState(_id, InventoryItemState::OWNED);
    OnInventoryItemChanged.Raise();
    return true;
}

void InventoryManager::EquipItem(const std::string& _id) {
    const InventoryItem* item = FindItemOrLog(_id);
    if (!item) return;
    if (GetItemState(_id) == InventoryItemState::NONE) return;
    const std::vector<std::string> types = item->Type;
    // Items sharing at least one type are unequipped without an event, so listeners hear a single
    // one when the swap is done.
    for (const InventoryItem& other : m_inventoryItems)
        if (HasType(other, types)) UnequipItem(other.Id, false);
    // Has to follow the loop, which also visits this item and sets it back to OWNED if it was
    // equipped.
    SetItemState(_id, InventoryItemState::EQUIPPED);
    OnInventoryItemChanged.Raise();
}

void InventoryManager::UnequipItem(const std::string& _id, bool _refresh) {
    if (GetItemState(_id) == InventoryItemState::EQUIPPED)
        SetItemState(_id, InventoryItemState::OWNED);
    if (_refresh) OnInventoryItemChanged.Raise();
}

bool InventoryManager::MatchesState(const InventoryItem& item,
                                    std::optional<InventoryItemState> state) {
    // With no state given, any state matches and the save is not read.
    return !state || GetItemState(item.Id) == *state;
}

std::vector<const InventoryItem*> InventoryManager::GetItems(
    const std::vector<std::string>& _types, std::optional<InventoryItemState> _state) {
    std::vector<const InventoryItem*> items;
    // An item with several of the types is listed once, and an empty type list finds nothing.
    for (const InventoryItem& item : m_inventoryItems)
        if (HasType(item, _types) && MatchesState(item, _state)) items.push_back(&item);
    return items;
}

std::vector<const InventoryItem*> InventoryManager::GetItems(
    std::string_view _type, std::optional<InventoryItemState> _state) {
    std::vector<const InventoryItem*> items;
    for (const InventoryItem& item : m_inventoryItems)
        if (HasType(item, _type) && MatchesState(item, _state)) items.push_back(&item);
    return items;
}

std::vector<const InventoryItem*> InventoryManager::GetItems(
    std::optional<InventoryItemState> _state) {
    std::vector<const InventoryItem*> items;
    for (const InventoryItem& item : m_inventoryItems)
        if (MatchesState(item, _state)) items.push_back(&item);
    return items;
}

bool InventoryManager::HasType(const InventoryItem& _item, const std::vector<std::string>& _types) {
    return std::any_of(_types.begin(), _types.end(),
                       [&](const std::string& type) { return HasType(_item, type); });
}

bool InventoryManager::HasType(const InventoryItem& _item, std::string_view _type) {
    return std::find(_item.Type.begin(), _item.Type.end(), _type) != _item.Type.end();
}

}  // namespace Varo::Inventory
