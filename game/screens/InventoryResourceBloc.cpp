#include "screens/InventoryResourceBloc.h"

#include "Engine/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Varo/Inventory/InventoryManager.h"
#include "screens/UIBindings.h"
#include "world/World.h"

#include <cmath>
#include <cstdio>

using Varo::Inventory::InventoryManager;

namespace {
constexpr const char* c_bumpState = "Bump";  // the counter's Animator state while it moves
}

void InventoryResourceBloc::Init() {
    m_value = ComponentAt<Engine::Label>(gameObject(), "Background/Value");
    m_icon = ComponentAt<Engine::Image>(gameObject(), "Background/Icon");
    m_buttons += BindButton(gameObject(), "DebugButton", [this] { AddDebugCurrency(); });
}

void InventoryResourceBloc::SetResource(const std::string& currencyId) {
    m_currencyId = currencyId;
    auto* inventory = InventoryManager::Instance();
    const float balance = inventory ? static_cast<float>(inventory->GetCurrency(currencyId)) : 0.f;
    m_currentValue = m_tempValue = balance;
    Repaint();
    if (inventory && !m_subscribed) {
        m_connections +=
            inventory->OnCurrencyChanged.Connect(this, &InventoryResourceBloc::OnCurrencyChanged);
        m_subscribed = true;
    }
}

void InventoryResourceBloc::Start() {
    // The first show: the counter was set up when its view was created, before the settings
    // gateway's first-frame version check may have wiped the store, so it reads again, unless
    // a change has come since (that one eases in as usual).
    if (m_currencyId.empty() || m_heardChange) return;
    if (auto* inventory = InventoryManager::Instance())
        m_currentValue = m_tempValue = static_cast<float>(inventory->GetCurrency(m_currencyId));
    Repaint();
}

void InventoryResourceBloc::OnCurrencyChanged(const std::string& id, int balance) {
    if (id != m_currencyId) return;
    m_heardChange = true;
    m_currentValue = static_cast<float>(balance);
    gameObject().SetActive(balance > 0 || m_alwaysVisible);
}

void InventoryResourceBloc::Update() {
    if (std::abs(m_tempValue - m_currentValue) <= c_threshold) return;
    m_tempValue += (m_currentValue - m_tempValue) * c_easing;
    Repaint();
    if (auto* animator = GetComponent<Engine::Animator>())
        if (animator->HasState(c_bumpState)) animator->Play(c_bumpState);
}

std::string InventoryResourceBloc::Format(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", std::nearbyint(value) + 0.0);
    return text;
}

void InventoryResourceBloc::Repaint() {
    if (Engine::Label* label = m_value.Get()) {
        // Kept in a fixed buffer first, so that an unchanged number costs no new string.
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", std::nearbyint(m_tempValue) + 0.0);
        if (label->text() != text) label->SetText(text);
    }
    gameObject().SetActive(m_tempValue > c_threshold || m_alwaysVisible);
}

void InventoryResourceBloc::AddDebugCurrency() {
    auto* inventory = InventoryManager::Instance();
    if (!inventory) return;
    if (m_currencyId != "bloc") {
        inventory->AddCurrency(m_currencyId, 100);
        return;
    }
    inventory->AddCurrency(m_currencyId, 1);
    if (World* world = World::Instance()) world->UnlockTile(nullptr);
}

void InventoryResourceBloc::SelfDestroy() {
    OnDestroy();
    scene().Destroy(&gameObject());
}

void InventoryResourceBloc::OnDestroy() {
    if (!m_subscribed) return;
    m_connections.Clear();
    m_subscribed = false;
}
