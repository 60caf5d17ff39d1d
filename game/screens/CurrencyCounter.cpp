/*
 * Shows one currency's balance in a label, first from a direct read in Start and then from the
 * inventory's change event. The subscription made in Start is undone in OnDestroy, so the event
 * does not call a destroyed counter.
 */
#include "screens/CurrencyCounter.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/GameObject.h"
#include "Varo/Inventory/InventoryManager.h"

using Varo::Inventory::InventoryManager;

void CurrencyCounter::Start() {
    m_label = gameObject().GetComponentInChildren<Engine::Label>(true);
    auto* inventory = InventoryManager::Instance();
    if (!inventory) return;
    inventory->OnCurrencyChanged.Subscribe(this, &CurrencyCounter::OnCurrencyChanged);
    m_subscribed = true;
    // The event tells only of changes, so the starting balance is read here.
    Show(inventory->GetCurrency(m_currency));
}

void CurrencyCounter::OnDestroy() {
    if (!m_subscribed) return;
    if (auto* inventory = InventoryManager::Instance())
        inventory->OnCurrencyChanged.Unsubscribe(this, &CurrencyCounter::OnCurrencyChanged);
    m_subscribed = false;
}

void CurrencyCounter::OnCurrencyChanged(const std::string& id, int value) {
    // The event carries the id of the changed currency; other currencies are ignored.
    if (id == m_currency) Show(value);
}

void CurrencyCounter::Show(int value) {
    if (Engine::Label* label = m_label.Get()) label->SetText("<sprite=0> " + std::to_string(value));
}

void RegisterScreenComponents() {
    Engine::RegisterComponent<CurrencyCounter>("CurrencyCounter");
}
