#include "screens/WalletCoinBurst.h"

#include "Engine/GameObject.h"
#include "Engine/ParticleSystem.h"
#include "Varo/Inventory/InventoryManager.h"

#include <algorithm>

using Varo::Inventory::InventoryManager;

void WalletCoinBurst::Start() {
    auto* inventory = InventoryManager::Instance();
    if (!inventory) return;
    m_lastBalance = inventory->GetCurrency(m_currencyId);
    m_connections +=
        inventory->OnCurrencyChanged.Connect(this, &WalletCoinBurst::OnCurrencyChanged);
    m_subscribed = true;
}

void WalletCoinBurst::OnDestroy() {
    if (!m_subscribed) return;
    m_connections.Clear();
    m_subscribed = false;
}

void WalletCoinBurst::OnCurrencyChanged(const std::string& id, int balance) {
    if (id != m_currencyId) return;
    const int gained = balance - m_lastBalance;
    m_lastBalance = balance;
    // Only while the HUD shows: a hidden view's coins would pile up unseen.
    if (gained <= 0 || !gameObject().activeInHierarchy()) return;
    if (auto* system = GetComponent<Engine::ParticleSystem>())
        system->Emit(std::min(gained, m_maxPerGain));
}
