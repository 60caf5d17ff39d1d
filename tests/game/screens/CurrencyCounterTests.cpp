// The on-screen balance follows the inventory.

#include "Engine/Label.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "screens/CurrencyCounter.h"

#include <gtest/gtest.h>

// Runs a counter against a real inventory in a hand-stepped scene: one frame starts the
// components, then the label is read right after each coin change, so its text has to follow the
// inventory's event rather than wait for another frame. The in-memory store and the scene are
// installed as globals before anything uses them. The inner block ends the scene's life while the
// store is still current and alive.
TEST(CurrencyCounterTest, ShowsTheBalanceAndFollowsItsChangesOnly) {
    auto store = Engine::PrefsStore::OpenInMemory();
    Engine::Prefs::SetCurrent(store.get());
    Engine::Time::Reset();
    {
        Engine::Scene scene;
        Engine::Scene::SetCurrent(&scene);
        scene.CreateGameObject("Save")->AddComponent<Varo::Core::SaveManager>();
        auto* inventory =
            scene.CreateGameObject("Inventory")->AddComponent<Varo::Inventory::InventoryManager>();
        Engine::GameObject* hud = scene.CreateGameObject("Coins");
        auto* label = scene.CreateGameObject("Amount", hud)->AddComponent<Engine::Label>();
        hud->AddComponent<CurrencyCounter>();
        scene.Frame(1.f / 60);  // Start: the fresh store's version check, then the counter
        EXPECT_EQ(label->text(), "<sprite=0> 0");
        inventory->SetCurrency("coin", 7);
        EXPECT_EQ(label->text(), "<sprite=0> 7");
        inventory->AddCurrency("coin", 5);
        EXPECT_EQ(label->text(), "<sprite=0> 12");
        inventory->AddCurrency("water", 3);  // another currency: no change
        EXPECT_EQ(label->text(), "<sprite=0> 12");
        scene.Destroy(hud);
        // Destroy takes effect through a frame, so the check for leftover listeners has to come
        // after this one.
        scene.Frame(1.f / 60);
        inventory->AddCurrency("coin", 1);  // a destroyed counter hears nothing
        EXPECT_FALSE(inventory->OnCurrencyChanged.HasListeners());
        Engine::Scene::SetCurrent(nullptr);
    }
    Engine::Prefs::SetCurrent(nullptr);
}
