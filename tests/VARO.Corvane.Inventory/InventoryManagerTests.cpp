/*
 * Exercises InventoryManager against a catalogue loaded from scene text, looking at results both
 * through the manager and in the raw store underneath it. The fixture registers the component
 * types, writes a template file, loads the scene and then attaches listeners that record each
 * event. Tests seed the store directly, clear the recorded events, call the manager, and compare
 * stored keys, returned values and recorded events. Stored keys are a prefix plus an id, such as
 * "Currencycoin" or "ItemStateskinA". The last test skips the fixture and builds a bare scene, to
 * show what the manager does when no SaveManager is present.
 */
#include "Engine/Log.h"
#include "Engine/SceneLoader.h"
#include "GameCoreTestSupport.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/Inventory/InventoryComponents.h"
#include "Varo/Inventory/InventoryManager.h"

#include <gtest/gtest.h>

#include <climits>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;
using GameCoreTest::SceneFixture;
using Varo::Inventory::InventoryItem;
using Varo::Inventory::InventoryItemState;
using Varo::Inventory::InventoryManager;

namespace {

// The catalogue every test starts from: two paid skins, a rewarded hat that is both a skin and
// a decoration, a free plant, an item with no type, and a second "skinA" that must never win.
constexpr const char* kScene = R"({ "children": [
  { "name": "Managers", "components": [
    { "type": "SaveManager", "m_saveVersion": "1.0" },
    { "type": "InventoryManager", "m_inventoryItems": [
      { "Id": "skinA", "Type": ["skin"], "Icon": "skin_a", "Template": "template:SkinA",
        "CurrencyType": "currency", "Currency": "coin", "CurrencyAmount": 10 },
      { "Id": "skinB", "Type": ["skin"], "CurrencyType": "currency", "Currency": "coin",
        "CurrencyAmount": 5 },
      { "Id": "hat", "Type": ["skin", "decoration"], "CurrencyType": "rewarded" },
      { "Id": "plant", "Type": ["decoration"], "CurrencyType": "free" },
      { "Id": "ghost", "CurrencyType": "free" },
      { "Id": "skinA", "Type": ["decoration"], "CurrencyType": "free" } ] } ] } ] })";

using Change = std::pair<std::string, int>;

// Loads a new scene for each test, so no balance, item state or recorded event carries over from
// one test to the next.
class InventoryTest : public SceneFixture {
protected:
    // The order matters: component types are registered before the loader meets their names in
    // kScene, the template file exists before "template:SkinA" is resolved, and the manager is
    // fetched only once the scene has created it.
    InventoryTest() {
        Varo::Core::RegisterGameCoreComponents();
        Varo::Inventory::RegisterInventoryComponents();
        // An ofstream does not create missing folders, so the directory has to exist before the
        // template is written.
        std::filesystem::create_directories(resources.root() / "templates");
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk by the time the scene loads.
        std::ofstream(resources.root() / "templates" / "SkinA.json")
            << R"({ "name": "SkinA", "children": [ { "name": "Model" } ] })";
        // Matches m_saveVersion in kScene and is stored before the SaveManager in that scene is
        // loaded.
        store->SetString("v", "1.0");
        SceneLoader(scene, resources.root() / "templates").LoadSceneText(kScene, "inventory.json");
        inventory = InventoryManager::Instance();
        // The handlers only record. They write to members of this fixture, which is why the
        // connections are held by the fixture too.
        connections += inventory->OnCurrencyChanged.Connect(
            [this](const std::string& id, int value) { currencyChanges.emplace_back(id, value); });
        connections += inventory->OnTempCurrencyChanged.Connect(
            [this](const std::string& id, int value) { tempChanges.emplace_back(id, value); });
        connections += inventory->OnInventoryItemChanged.Connect([this] { ++itemChanges; });
    }

    // Sets a stored balance or state without going through the manager (no events).
    void Store(const std::string& key, int value) { store->SetInt(key, value); }
    // Forgets what the listeners recorded but leaves the store alone, so a test can prepare
    // balances and states first and then count only the events of the step it checks.
    void ClearEvents() {
        currencyChanges.clear();
        tempChanges.clear();
        itemChanges = 0;
    }
    // Asks the manager, not the store, so a read of a missing state also writes its key. Tests
    // that check whether a key exists look in the store first.
    InventoryItemState State(const std::string& id) { return inventory->GetItemState(id); }
    // Turns item pointers into ids so that lists can be compared in one expectation. Order and
    // duplicates are kept, which lets a test see both "skinA" entries.
    static std::vector<std::string> Ids(const std::vector<const InventoryItem*>& items) {
        std::vector<std::string> ids;
        for (const InventoryItem* item : items)
            ids.push_back(item->Id);
        return ids;
    }

    InventoryManager* inventory = nullptr;
    std::vector<Change> currencyChanges;
    std::vector<Change> tempChanges;
    int itemChanges = 0;
    // Declared after the records the handlers write to, so it is destroyed before them.
    Engine::Connections connections;  // the test's listeners
};

// Lookup by id with a duplicate in the catalogue: both "skinA" entries count towards the six
// items, but GetItem returns the first.
TEST_F(InventoryTest, CatalogueComesFromTheScene) {
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->InventoryItems().size(), 6u);
    const InventoryItem* skin = inventory->GetItem("skinA");
    ASSERT_NE(skin, nullptr);
    // Compares addresses because both entries carry the same id, so comparing ids could not tell
    // which one was found.
    EXPECT_EQ(skin, &inventory->InventoryItems()[0]) << "the first item with the id";
    EXPECT_EQ(skin->Icon, "skin_a");
    ASSERT_NE(skin->Template.Get(), nullptr);
    EXPECT_EQ(skin->Template->name(), "SkinA");
    EXPECT_EQ(skin->CurrencyAmount, 10);
    EXPECT_EQ(inventory->GetItem("SkinA"), nullptr) << "ids compare case-sensitively";
    EXPECT_EQ(inventory->GetItem("nothing"), nullptr);
}

// A read of a missing key has a side effect: it stores the 0 it returns. The read therefore comes
// before each HasKey check.
TEST_F(InventoryTest, MissingKeysReadZeroAndAreWrittenBack) {
    EXPECT_EQ(inventory->GetCurrency("coin"), 0);
    EXPECT_TRUE(store->HasKey("Currencycoin"));
    EXPECT_EQ(store->GetInt("Currencycoin"), 0);
    EXPECT_EQ(State("skinA"), InventoryItemState::NONE);
    EXPECT_TRUE(store->HasKey("ItemStateskinA"));
    EXPECT_EQ(store->GetInt("ItemStateskinA"), 0);
    EXPECT_TRUE(currencyChanges.empty()) << "reading announces nothing";
}

// Each case seeds a balance, adds to it once and expects exactly one event carrying the resulting
// total, not the amount added. Negative totals are kept as they are, so 3 + -5 gives -2, and
// adding 0 to -4 still announces -4.
TEST_F(InventoryTest, BalancesAreStoredAsGivenAndAnnounced) {
    struct Case {
        int start;
        int add;
        int expected;
    };
    // Only sums outside the int range are held: INT_MAX - 5 plus 10 would pass the top by 5 and
    // stays at INT_MAX, while INT_MAX + INT_MIN fits and gives -1.
    for (const Case& c : {Case{3, -5, -2}, Case{0, 7, 7}, Case{10, -10, 0}, Case{-4, 0, -4},
                          // The ends of the int range hold instead of wrapping round.
                          Case{INT_MAX, 1, INT_MAX}, Case{INT_MIN, -1, INT_MIN},
                          Case{INT_MAX - 5, 10, INT_MAX}, Case{INT_MAX, INT_MIN, -1}}) {
        Store("Currencycoin", c.start);
        // Store raises nothing, but the previous case did, and the comparison below expects a list
        // with a single entry.
        ClearEvents();
        inventory->AddCurrency("coin", c.add);
        EXPECT_EQ(store->GetInt("Currencycoin"), c.expected) << c.start << " + " << c.add;
        EXPECT_EQ(inventory->GetCurrency("coin"), c.expected);
        EXPECT_EQ(currencyChanges, (std::vector<Change>{{"coin", c.expected}}));
    }
    inventory->SetCurrency("bloc", -3);
    EXPECT_EQ(store->GetInt("Currencybloc"), -3);
    // The last "coin" case is still in the list, so only the newest entry is compared.
    EXPECT_EQ(currencyChanges.back(), (Change{"bloc", -3}));
}

// The handler reads the balance back from the manager while the event is being raised. It sees 42
// only if the value is stored before listeners are told.
TEST_F(InventoryTest, ListenersSeeTheNewBalanceStored) {
    // Neither the old balance of 0 nor the new 42, so a handler that never ran shows up as a
    // failure.
    int seen = -1;
    connections += inventory->OnCurrencyChanged.Connect(
        [&](const std::string& id, int) { seen = inventory->GetCurrency(id); });
    inventory->SetCurrency("coin", 42);
    EXPECT_EQ(seen, 42);
}

// Temporary balances are kept apart from stored ones and have their own event, which carries the
// running total: adding 4 and then 3 announces 4 and 7.
TEST_F(InventoryTest, TemporaryBalancesStayInMemoryUntilCredited) {
    EXPECT_EQ(inventory->GetTempCurrency("coin"), 0);
    inventory->AddTempCurrency("coin", 4);
    inventory->AddTempCurrency("coin", 3);
    inventory->SetTempCurrency("bloc", 2);
    EXPECT_EQ(inventory->GetTempCurrency("coin"), 7);
    EXPECT_EQ(tempChanges, (std::vector<Change>{{"coin", 4}, {"coin", 7}, {"bloc", 2}}));
    EXPECT_TRUE(currencyChanges.empty());
    // Checked before the Store call below, which creates this key itself.
    EXPECT_FALSE(store->HasKey("Currencycoin")) << "temporary balances are never stored";

    Store("Currencycoin", 10);
    inventory->CreditTempCurrency("coin");
    // 10 stored plus 7 temporary.
    EXPECT_EQ(inventory->GetCurrency("coin"), 17);
    EXPECT_EQ(inventory->GetTempCurrency("coin"), 7) << "crediting does not reset";
}

// Without an id, CreditTempCurrency credits every temporary balance and resets none, so a second
// call pays out again: coin goes 1, 6, 11 and bloc 0, 2, 4. A caller that wants a single payout
// has to clear the temporary balance itself.
TEST_F(InventoryTest, CreditingEveryTemporaryBalanceTwiceAddsTwice) {
    inventory->SetTempCurrency("coin", 5);
    inventory->SetTempCurrency("bloc", 2);
    Store("Currencycoin", 1);
    inventory->CreditTempCurrency();
    inventory->CreditTempCurrency();
    EXPECT_EQ(inventory->GetCurrency("coin"), 11);
    EXPECT_EQ(inventory->GetCurrency("bloc"), 4);
    // The expected order within each pass is bloc before coin, although coin was set first.
    EXPECT_EQ(currencyChanges,
              (std::vector<Change>{{"bloc", 2}, {"coin", 6}, {"bloc", 4}, {"coin", 11}}));
}

// CanBuyItem weighs the price only. A paid item needs a balance of at least CurrencyAmount, while
// rewarded and free items pass with no coins at all.
TEST_F(InventoryTest, CanBuyItem) {
    struct Case {
        const char* id;
        int coins;
        int storedState;
        bool expected;
    } cases[] = {
        {"skinA", 10, 0, true},                          // exactly the price
        {"skinA", 9, 0, false}, {"skinA", 50, 2, true},  // the state plays no part
        {"hat", 0, 0, true},                             // rewarded
        {"plant", 0, 0, true},                           // free
    };
    for (const Case& c : cases) {
        Store("Currencycoin", c.coins);
        Store(std::string("ItemState") + c.id, c.storedState);
        EXPECT_EQ(inventory->CanBuyItem(c.id), c.expected) << c.id << " with " << c.coins;
    }
}

// An id outside the catalogue is refused by all three calls, each of which logs one error, hence
// the count of 3. It is refused even when asked for free.
TEST_F(InventoryTest, UnknownItemsAreReportedAndChangeNothing) {
    ScopedLogCapture log;
    Store("Currencycoin", 100);
    EXPECT_FALSE(inventory->CanBuyItem("crown"));
    EXPECT_FALSE(inventory->BuyItem("crown", true));
    inventory->EquipItem("crown");
    EXPECT_EQ(log->Count("[ItemManager] Can't find item : crown"), 3);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "[ItemManager] Can't find item : crown"));
    EXPECT_EQ(itemChanges, 0);
    // Looked up in the store itself, because reading a state through the manager can create the
    // key.
    EXPECT_FALSE(store->HasKey("ItemStatecrown"));
    EXPECT_EQ(inventory->GetCurrency("coin"), 100);
}

// The price of 10 is taken from a balance of 10, the state becomes 1, and each change is announced
// once.
TEST_F(InventoryTest, BuyingAPaidItemChargesItsPrice) {
    Store("Currencycoin", 10);
    EXPECT_TRUE(inventory->BuyItem("skinA"));
    EXPECT_EQ(inventory->GetCurrency("coin"), 0);
    EXPECT_EQ(currencyChanges, (std::vector<Change>{{"coin", 0}}));
    EXPECT_EQ(store->GetInt("ItemStateskinA"), 1);
    EXPECT_EQ(State("skinA"), InventoryItemState::OWNED);
    EXPECT_EQ(itemChanges, 1);

    ClearEvents();
    EXPECT_FALSE(inventory->BuyItem("skinA")) << "already owned";
    // The balance is now 0, so the refusal above could also come from the price. Asking for free
    // rules that out and leaves ownership as the reason.
    EXPECT_FALSE(inventory->BuyItem("skinA", true)) << "already owned, even for free";
    EXPECT_TRUE(currencyChanges.empty());
    EXPECT_EQ(itemChanges, 0);
}

// With 9 coins against a price of 10, the purchase is refused as a whole: no coins are taken, no
// state changes and no event is raised.
TEST_F(InventoryTest, BuyingWithOneCoinTooFewChangesNothing) {
    Store("Currencycoin", 9);
    EXPECT_FALSE(inventory->BuyItem("skinA"));
    EXPECT_EQ(inventory->GetCurrency("coin"), 9);
    EXPECT_EQ(State("skinA"), InventoryItemState::NONE);
    EXPECT_TRUE(currencyChanges.empty());
    EXPECT_EQ(itemChanges, 0);
}

// CanBuyItem answers true for these two items, yet BuyItem without the free flag refuses them,
// even with 100 coins. A true from CanBuyItem is therefore no promise that a plain BuyItem
// succeeds.
TEST_F(InventoryTest, UnpaidItemsAreObtainedOnlyForFree) {
    Store("Currencycoin", 100);
    for (const char* id : {"hat", "plant"}) {
        ClearEvents();
        EXPECT_FALSE(inventory->BuyItem(id, false)) << id;
        EXPECT_EQ(State(id), InventoryItemState::NONE) << id;
        EXPECT_TRUE(inventory->BuyItem(id, true)) << id;
        EXPECT_EQ(State(id), InventoryItemState::OWNED) << id;
        EXPECT_EQ(itemChanges, 1) << id;
        EXPECT_TRUE(currencyChanges.empty()) << id;
    }
    EXPECT_TRUE(inventory->BuyItem("skinB", true)) << "a paid item given for free";
    // The price of 5 for "skinB" was not charged.
    EXPECT_EQ(inventory->GetCurrency("coin"), 100);
}

// Equipping an item moves any equipped item that shares one of its types back to OWNED and leaves
// items of other types as they are.
TEST_F(InventoryTest, EquippingKeepsOneItemEquippedPerType) {
    // Equipping needs ownership first, so everything is obtained for free.
    for (const char* id : {"skinA", "skinB", "hat", "plant"})
        inventory->BuyItem(id, true);
    inventory->EquipItem("skinA");
    inventory->EquipItem("plant");
    ClearEvents();

    inventory->EquipItem("skinB");
    EXPECT_EQ(State("skinA"), InventoryItemState::OWNED);
    EXPECT_EQ(State("skinB"), InventoryItemState::EQUIPPED);
    EXPECT_EQ(State("plant"), InventoryItemState::EQUIPPED) << "another type is left alone";
    // Two states changed, "skinA" down and "skinB" up, but listeners hear of it once.
    EXPECT_EQ(itemChanges, 1) << "one event for the whole change";

    // The hat is a skin and a decoration: it takes the place of both.
    inventory->EquipItem("hat");
    EXPECT_EQ(State("skinB"), InventoryItemState::OWNED);
    EXPECT_EQ(State("plant"), InventoryItemState::OWNED);
    EXPECT_EQ(State("hat"), InventoryItemState::EQUIPPED);

    // The hat shares its types with itself, so clearing those types must not leave it merely
    // owned.
    inventory->EquipItem("hat");
    EXPECT_EQ(State("hat"), InventoryItemState::EQUIPPED) << "equipping again keeps it";
}

TEST_F(InventoryTest, AnItemNotOwnedCannotBeEquipped) {
    inventory->EquipItem("skinA");
    EXPECT_EQ(State("skinA"), InventoryItemState::NONE);
    EXPECT_EQ(itemChanges, 0);
}

// The second argument decides whether the item event is raised, whatever happens to the state. An
// item that was never owned stays at NONE and is not promoted to OWNED.
TEST_F(InventoryTest, UnequipRaisesOnlyWhenAskedToRefresh) {
    inventory->BuyItem("skinA", true);
    inventory->EquipItem("skinA");
    ClearEvents();
    inventory->UnequipItem("skinA", false);
    EXPECT_EQ(State("skinA"), InventoryItemState::OWNED);
    EXPECT_EQ(itemChanges, 0);
    inventory->UnequipItem("skinA", true);
    EXPECT_EQ(itemChanges, 1) << "raised even though nothing changed";
    inventory->UnequipItem("skinB");
    EXPECT_EQ(State("skinB"), InventoryItemState::NONE) << "never moves an item back to NONE";
}

// Stored 0, 1 and 2 map to the three states. Numbers on either side, such as 3 and -1, read as
// NONE.
TEST_F(InventoryTest, StoredStatesOutsideTheKnownValuesReadAsNone) {
    struct Case {
        int stored;
        InventoryItemState expected;
    };
    for (const Case& c : {Case{0, InventoryItemState::NONE}, Case{1, InventoryItemState::OWNED},
                          Case{2, InventoryItemState::EQUIPPED}, Case{3, InventoryItemState::NONE},
                          Case{-1, InventoryItemState::NONE}}) {
        Store("ItemStateskinA", c.stored);
        EXPECT_EQ(State("skinA"), c.expected) << c.stored;
    }
}

// Covers the filters by type, by list of types, by state and by both, against a catalogue where
// "skinB" is owned and "plant" equipped. The local alias Ids hides the fixture's helper of the
// same name, hence this->Ids for the calls.
TEST_F(InventoryTest, ItemsByTypeAndState) {
    using Ids = std::vector<std::string>;
    inventory->BuyItem("skinB", true);
    inventory->BuyItem("plant", true);
    inventory->EquipItem("plant");

    EXPECT_EQ(this->Ids(inventory->GetItems("skin")), (Ids{"skinA", "skinB", "hat"}));
    // The hat matches both types but appears once. "skinA" appears twice because the catalogue
    // holds two items with that id, the second one a decoration.
    EXPECT_EQ(this->Ids(inventory->GetItems(std::vector<std::string>{"decoration", "skin"})),
              (Ids{"skinA", "skinB", "hat", "plant", "skinA"}))
        << "catalogue order, each item once";
    // An empty list of types matches nothing, unlike the call without arguments below, which
    // returns the whole catalogue.
    EXPECT_EQ(this->Ids(inventory->GetItems(std::vector<std::string>{})), Ids{});
    EXPECT_EQ(this->Ids(inventory->GetItems("skin", InventoryItemState::OWNED)), Ids{"skinB"});
    EXPECT_EQ(this->Ids(inventory->GetItems(InventoryItemState::EQUIPPED)), Ids{"plant"});
    EXPECT_EQ(this->Ids(inventory->GetItems()).size(), 6u);
    // States are stored by id, so both "skinA" entries share one state and both are listed.
    EXPECT_EQ(this->Ids(inventory->GetItems(InventoryItemState::NONE)),
              (Ids{"skinA", "hat", "ghost", "skinA"}));
    EXPECT_EQ(this->Ids(inventory->GetItems("")), Ids{}) << "an item with no type has none";
}

// Uses a plain TEST because the fixture's scene brings a SaveManager with it. Without one, a write
// is dropped with an error and no event, and a read gives 0.
TEST(InventoryWithoutSaveManager, ReadsZeroAndDropsWritesWithAnError) {
    Scene scene;
    Scene::SetCurrent(&scene);
    auto* inventory = scene.CreateGameObject("Inventory")->AddComponent<InventoryManager>();
    int changes = 0;
    const Engine::Connection counting =
        inventory->OnCurrencyChanged.Connect([&](const std::string&, int) { ++changes; });
    ScopedLogCapture log;
    inventory->SetCurrency("coin", 5);
    EXPECT_EQ(inventory->GetCurrency("coin"), 0);
    EXPECT_EQ(changes, 0) << "nothing was stored, so nothing is announced";
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "[InventoryManager] SetCurrency: no SaveManager in the scene"));
    // The scene is a local, so the global pointer to it is cleared before it is destroyed.
    Scene::SetCurrent(nullptr);
}

}  // namespace
