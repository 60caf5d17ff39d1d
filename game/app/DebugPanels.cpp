/*
 * Adds a "Game" panel to the debug overlay, showing the current state and the stored currency
 * balances, with buttons that add coins. The managers are looked up on each call of the panel, so
 * it copes with a scene that lacks them.
 */
#include "app/DebugPanels.h"

#include "Engine/DebugOverlay.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"

#include <imgui.h>

#include <string>
#include <string_view>

namespace {

void GamePanel() {
    const auto* states = Varo::Core::StateManager::Instance();
    ImGui::Text("State: %s", states ? states->CurrentState().c_str() : "(none)");
    auto* inventory = Varo::Inventory::InventoryManager::Instance();
    if (!inventory) return;
    // Balances as stored: every "Currency<id>" key.
    constexpr std::string_view prefix = Varo::Inventory::InventoryManager::c_currency;
    for (const auto& entry : Engine::Prefs::Current().Entries()) {
        // The length test also drops a key that is the bare prefix, which would give an empty id.
        // "Currencycoin" gives "coin".
        if (entry.key.size() <= prefix.size() || entry.key.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string id = entry.key.substr(prefix.size());
        ImGui::Text("%-10s %d", id.c_str(), inventory->GetCurrency(id));
    }
    if (ImGui::Button("+100 coins")) inventory->AddCurrency("coin", 100);
    ImGui::SameLine();
    if (ImGui::Button("+1000 coins")) inventory->AddCurrency("coin", 1000);
}

}  // namespace

void AddGameDebugPanels(Engine::DebugOverlay& overlay, Engine::Scene&) {
    overlay.AddPanel("Game", GamePanel);
}
