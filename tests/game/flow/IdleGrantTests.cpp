// The welcome-back grant: the rule on its own, then its bookkeeping over a store on disk, where
// a "start" is a fresh scene on the reopened store and a kill is closing the store unsaved.

#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Scene.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "flow/ConstantKeys.h"
#include "flow/IdleGrant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>

using Varo::Core::SaveManager;
using Varo::Inventory::InventoryManager;

namespace {

TEST(IdleGrantRuleTest, TimeAwayUnitsAndCoins) {
    constexpr float kCap = IdleGrant::c_maxCountedSeconds;
    constexpr int kMost = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        float idle, secondsPerUnit;
        int coinsPerUnit;
        float counted;
        int units, coins;
        bool capped;
    };
    const Case cases[] = {
        {"no time away", 0.f, 60.f, 3, 0.f, 0, 0, false},
        {"below one unit", 59.9f, 60.f, 3, 59.9f, 0, 0, false},
        {"exactly one unit", 60.f, 60.f, 3, 60.f, 1, 3, false},
        {"two hours", 7230.f, 60.f, 3, 7230.f, 120, 360, false},
        {"at the cap", kCap, 60.f, 2, kCap, 480, 960, false},
        {"a year", 365.f * 24 * 3600, 60.f, 2, kCap, 480, 960, true},
        {"a clock set back", -3600.f, 60.f, 3, 0.f, 0, 0, false},
        {"no worker hired", 7200.f, 60.f, 0, 7200.f, 120, 0, false},
        {"no production rate", 7200.f, 0.f, 3, 7200.f, 0, 0, false},
        {"a rate that is not a number", 7200.f, NAN, 3, 7200.f, 0, 0, false},
        {"an idle time that is not a number", NAN, 60.f, 3, 0.f, 0, 0, false},
        {"coins past the int range", kCap, 1.f, kMost, kCap, 28800, kMost, false},
    };
    for (const Case& c : cases) {
        const IdleGrant::Amount a = IdleGrant::Compute(c.idle, c.secondsPerUnit, c.coinsPerUnit);
        EXPECT_FLOAT_EQ(a.countedSeconds, c.counted) << c.name;
        EXPECT_EQ(a.units, c.units) << c.name;
        EXPECT_EQ(a.coins, c.coins) << c.name;
        EXPECT_EQ(a.capped, c.capped) << c.name;
    }
    EXPECT_EQ(IdleGrant::Units(-1.f, 60.f), -1) << "nothing produced";
    EXPECT_EQ(IdleGrant::Units(3e38f, 1e-30f), kMost);
}

class IdleGrantTest : public ::testing::Test {
protected:
    IdleGrantTest() {
        dir = std::filesystem::temp_directory_path() /
              ("idle-grant-" + std::to_string(std::random_device{}()));
        Start();
    }
    ~IdleGrantTest() override {
        Stop(false);
        std::filesystem::remove_all(dir);
    }

    // A new start: the store reopened from disk, a fresh scene with the two managers.
    void Start() {
        store = Engine::PrefsStore::Open(dir);
        Engine::Prefs::SetCurrent(store.get());
        scene = std::make_unique<Engine::Scene>();
        Engine::Scene::SetCurrent(scene.get());
        save = scene->CreateGameObject("Save")->AddComponent<SaveManager>();
        inventory = scene->CreateGameObject("Inventory")->AddComponent<InventoryManager>();
    }
    // The end of a run: saved as a quit saves, or not at all (a kill).
    void Stop(bool saved) {
        scene.reset();
        Engine::Scene::SetCurrent(nullptr);
        if (saved && store) store->Save();
        Engine::Prefs::SetCurrent(nullptr);
        store.reset();
    }
    void Restart(bool saved) {
        Stop(saved);
        Start();
    }
    void RecordSessionEnd(const std::string& text) {
        save->SetString(ConstantKeys::PP_LastSession, text);
        save->ForceSave();
    }
    IdleGrant::Pending Prepare(float idle) { return IdleGrant::Prepare(*save, idle, 60.f, 2); }
    int Coins() { return inventory->GetCurrency("coin"); }

    std::filesystem::path dir;
    std::unique_ptr<Engine::PrefsStore> store;
    std::unique_ptr<Engine::Scene> scene;
    SaveManager* save = nullptr;
    InventoryManager* inventory = nullptr;
};

TEST_F(IdleGrantTest, WithoutARecordedSessionEndNothingIsGrantedOrWritten) {
    EXPECT_EQ(Prepare(7200.f).coins, 0);
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_IdleGrantFor));
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_IdleGrantCoins));
    EXPECT_EQ(IdleGrant::Collect(*save, *inventory), 0);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(IdleGrantTest, AReturnIsGrantedOnceAcrossStartsAndKillsAndCollectedOnce) {
    RecordSessionEnd("-8584035096499750374");
    const IdleGrant::Pending first = Prepare(7200.f);
    EXPECT_EQ(first.coins, 240);
    EXPECT_FLOAT_EQ(first.seconds, 7200.f);
    EXPECT_FALSE(first.capped);

    // Killed while the view showed: the grant was on disk already, and is not granted again.
    Restart(false);
    EXPECT_EQ(Prepare(7300.f).coins, 240) << "the same return, measured later";
    Restart(true);
    EXPECT_EQ(Prepare(7400.f).coins, 240);

    EXPECT_EQ(IdleGrant::Collect(*save, *inventory), 240);
    EXPECT_EQ(IdleGrant::Collect(*save, *inventory), 0) << "a second press pays nothing";
    EXPECT_EQ(Coins(), 240);
    // Killed right after collecting: the wallet and the cleared grant reached the disk together.
    Restart(false);
    EXPECT_EQ(Coins(), 240);
    EXPECT_EQ(Prepare(7500.f).coins, 0);
    EXPECT_EQ(IdleGrant::Collect(*save, *inventory), 0);
    EXPECT_EQ(Coins(), 240);
}

TEST_F(IdleGrantTest, AClockSetBackGrantsNothingAndLeavesTheReturnToBeMeasured) {
    RecordSessionEnd("-8584035096499750374");
    EXPECT_EQ(Prepare(-3600.f).coins, 0);
    EXPECT_EQ(Prepare(0.f).coins, 0);
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_IdleGrantFor));
    EXPECT_EQ(Coins(), 0);
    // The clock put right before the next session end: the real time away counts.
    Restart(false);
    EXPECT_EQ(Prepare(600.f).coins, 20);
}

TEST_F(IdleGrantTest, AGrantLeftUncollectedAddsToTheNextReturns) {
    RecordSessionEnd("-8584035096499750374");
    EXPECT_EQ(Prepare(7200.f).coins, 240);
    // Quit from the menu without collecting; the next return is half an hour.
    RecordSessionEnd("-8584035078499750374");
    Restart(true);
    const IdleGrant::Pending both = Prepare(1800.f);
    EXPECT_EQ(both.coins, 300);
    EXPECT_FLOAT_EQ(both.seconds, 9000.f);
    EXPECT_FALSE(both.capped) << "two returns below the cap each";
    // A third return of a day: capped, and the grant says so until it is collected.
    RecordSessionEnd("-8584035060499750374");
    const IdleGrant::Pending three = Prepare(86400.f);
    EXPECT_EQ(three.coins, 300 + 960);
    EXPECT_TRUE(three.capped);
    Restart(false);
    EXPECT_TRUE(IdleGrant::ReadPending(*save).capped);
    EXPECT_EQ(IdleGrant::Collect(*save, *inventory), 1260);
    EXPECT_EQ(Coins(), 1260);
    EXPECT_FALSE(IdleGrant::ReadPending(*save).capped);
}

TEST_F(IdleGrantTest, ABadPendingRecordReadsAsNothingPending) {
    for (const auto& set :
         {+[](Engine::PrefsStore& s) { s.SetInt("idle_grant_coins", -50); },
          +[](Engine::PrefsStore& s) { s.SetString("idle_grant_coins", "lots"); }}) {
        set(*store);
        EXPECT_EQ(IdleGrant::ReadPending(*save).coins, 0);
        EXPECT_EQ(IdleGrant::Collect(*save, *inventory), 0);
        EXPECT_EQ(Coins(), 0);
    }
    store->SetInt("idle_grant_coins", 10);
    store->SetFloat("idle_grant_seconds", NAN);
    EXPECT_EQ(IdleGrant::ReadPending(*save).seconds, 0.f);
}

}  // namespace
