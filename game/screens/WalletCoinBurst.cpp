/*
 * Emits coins when the balance of one currency rises and, while payouts are multiplied, tints them
 * and shows the "Double" mark. Start takes the current balance as the baseline and then listens
 * for changes, each measured against the balance before it. Update plays the mark from
 * m_doubleAge, which is negative while no mark is running.
 */
#include "screens/WalletCoinBurst.h"

#include "Engine/GameObject.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Time.h"
#include "Varo/Inventory/InventoryManager.h"
#include "demand/CharactersManager.h"

#include <algorithm>

using Varo::Inventory::InventoryManager;

void WalletCoinBurst::Start() {
    m_double = gameObject().FindChild("Double");
    if (Engine::GameObject* mark = m_double.Get()) {
        m_doubleGroup = mark->GetComponent<Engine::CanvasGroup>();
        mark->SetActive(false);
    }
    auto* inventory = InventoryManager::Instance();
    if (!inventory) return;
    // Without this baseline, the money already held would count as a gain at the first change.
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

bool WalletCoinBurst::DoubleShown() const {
    const Engine::GameObject* mark = m_double.Get();
    return mark && mark->activeSelf();
}

void WalletCoinBurst::OnCurrencyChanged(const std::string& id, int balance) {
    if (id != m_currencyId) return;
    const int gained = balance - m_lastBalance;
    // Moved before the return below, so losses and gains made while hidden count as well. From 100
    // down to 80 and up to 95, the last step is a gain of 15.
    m_lastBalance = balance;
    // Only while the HUD shows: a hidden view's coins would pile up unseen.
    if (gained <= 0 || !gameObject().activeInHierarchy()) return;
    const CharactersManager* characters = CharactersManager::Instance();
    m_lastDoubled = characters && characters->PayoutMultiplier() > 1;
    auto* system = GetComponent<Engine::ParticleSystem>();
    if (!system) return;
    if (!m_lastDoubled) {
        // One coin for each unit gained, up to m_maxPerGain.
        system->Emit(std::min(gained, m_maxPerGain));
        return;
    }
    // The tint holds for these coins only: the colour is drawn when a particle is born.
    const Engine::ColorRange own = system->startColor;
    system->startColor = {m_specialColor, m_specialColor};
    system->Emit(std::min(gained, m_maxPerGain));
    // Put back right after the emission, so that the next plain gain has its usual colour.
    system->startColor = own;
    ShowDouble();
}

void WalletCoinBurst::ShowDouble() {
    Engine::GameObject* mark = m_double.Get();
    if (!mark) return;
    // Also restarts a mark that is still playing, so gains in quick succession keep it up.
    m_doubleAge = 0.f;
    if (!mark->activeSelf()) mark->SetActive(true);
    mark->transform().SetLocalScale(glm::vec3(c_popScale));
    if (Engine::CanvasGroup* group = m_doubleGroup.Get()) group->SetAlpha(1.f);
}

void WalletCoinBurst::Update() {
    if (m_doubleAge < 0.f) return;
    Engine::GameObject* mark = m_double.Get();
    if (!mark) return;
    // Real time: the mark plays out the same whatever the time scale.
    m_doubleAge += Engine::Time::unscaledDeltaTime();
    if (m_doubleAge >= c_doubleSeconds) {
        // Back to the idle value, which makes Update return at once until the next ShowDouble.
        m_doubleAge = -1.f;
        mark->SetActive(false);
        return;
    }
    // Runs from 0 to 1 over c_popSeconds and then stays at 1. Halfway, the scale is midway between
    // c_popScale and 1.
    const float pop = std::min(m_doubleAge / c_popSeconds, 1.f);
    mark->transform().SetLocalScale(glm::vec3(c_popScale + (1.f - c_popScale) * pop));
    // Above 1 until c_fadeSeconds are left, which the min below holds at full alpha; from there it
    // falls evenly towards 0.
    const float fade = (c_doubleSeconds - m_doubleAge) / c_fadeSeconds;
    if (Engine::CanvasGroup* group = m_doubleGroup.Get()) group->SetAlpha(std::min(fade, 1.f));
}
