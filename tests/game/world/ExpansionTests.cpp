// The expansion loop: zones start and stop the player's actions, the terraform action pays a
// tile in growing trades, the stack action fills the gauge and stacks items, machines pay out.

#include "Engine/Layers.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Resources.h"
#include "ExpansionTestSupport.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "actions/StackAction.h"
#include "actions/TerraformAction.h"
#include "actions/TerraformActionParameters.h"
#include "characters/Collectible.h"
#include "characters/StackableItem.h"
#include "world/elements/StackItemElement.h"
#include "world/machines/BoxingMachineElement.h"
#include "world/machines/MachineElement.h"
#include "world/machines/TreadmillMachineElement.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace WorldTest;

namespace {

// Plays the expansion loop on small levels built from JSON: load a level, hand a body to a zone's
// OnTriggerEnter, run frames, then look at the actions, coins, stack or machines that result.
// Buying tests use LoadTileToBuy and then Give, and read the shared payments list, which a
// currency listener fills with timed trades. Stacking tests watch the player's stack and gauge,
// and machine tests look for dropped coins among the scene's roots. Most waits are checked with a
// tolerance, because time advances in frames.
class ExpansionTest : public ExpansionFixture {
protected:
    // A free start tile and a tile to buy at (10, 0) standing on (1, 0).
    void LoadTileToBuy(int price) {
        // The free Start tile meets the requirement of Buy from the beginning, so Buy can be paid
        // at once. The bench at (12, 2) stands on Buy, so it becoming active tells that the reveal
        // ran.
        LoadLoop(
            {RoomJson("Room1",
                      {TileJson("Start", 0, 0, "Free", 0),
                       TileJson("Buy", 10, 0, "Currency", price, {"/World/Room1/Tiles/Start"})},
                      {ElementJson("GroundElement", "Bench", 12, 2)})});
        tile = TileAt(1, 0);
        // Turns currency changes into payments. Only a fall is recorded, as the difference from
        // the last balance: going from 100 to 97 adds a payment of 3. A rise just moves the
        // balance, and other currencies are ignored.
        connections +=
            inventory->OnCurrencyChanged.Connect([this](const std::string& id, int value) {
                if (id != "coin") return;
                if (value < balance) payments.emplace_back(Engine::Time::time(), balance - value);
                balance = value;
            });
    }
    void Give(int coins) {
        // Set before the inventory changes, so the listener sees no difference and a gift is never
        // recorded as a payment, even if it lowers the amount held.
        balance = coins;
        inventory->SetCurrency("coin", coins);
    }
    Varo::FX::HapticManager& Haptics() { return *Varo::FX::HapticManager::Instance(); }
    // Drops the times, so the trades can be compared in order with a plain list of amounts.
    std::vector<int> Paid() const {
        std::vector<int> out;
        for (const auto& p : payments)
            out.push_back(p.second);
        return out;
    }

    GroundTile* tile = nullptr;
    // The coin amount last seen by the listener, from which the next payment is worked out.
    int balance = 0;
    std::vector<std::pair<double, int>> payments;  // game time, coins
    Engine::Connections connections;               // the test's listeners
};

// Trades are numbered from 1. The pause shrinks by 0.06 s per trade, from 0.44 s to 0.2 s at the
// fifth, while the quantity climbs from 3 to 10. The two repeated rows at the end show that both
// then stay at their limits.
TEST_F(ExpansionTest, TradesGrowAndComeFasterUpToTheirLimits) {
    // Default values, with no resource loaded, so the table below pins the defaults themselves.
    const TerraformActionParameters p;
    struct Trade {
        int quantity;
        float pause;
    } expected[] = {{3, 0.44f}, {5, 0.38f}, {6, 0.32f}, {8, 0.26f},
                    {10, 0.2f}, {10, 0.2f}, {10, 0.2f}};
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        EXPECT_EQ(p.TradeQuantity(i + 1), expected[i].quantity) << "trade " << i + 1;
        EXPECT_NEAR(p.TradePause(i + 1), expected[i].pause, 1e-6) << "trade " << i + 1;
    }
}

TEST_F(ExpansionTest, OnlyThePlayerStartsBuyingAndLeavingStopsIt) {
    LoadTileToBuy(50);
    SubTrigger& zone = *tile->BuyZone();
    // The worker enters the same zone first, so the later start can be put down to who entered and
    // not to the state of the tile.
    zone.OnTriggerEnter(BodyOf(*worker));
    EXPECT_EQ(Running<TerraformAction>(*worker), 0);
    zone.OnTriggerEnter(BodyOf(*player));
    ASSERT_EQ(Running<TerraformAction>(*player), 1);
    EXPECT_EQ(player->GetComponent<TerraformAction>()->GetTile(), tile);
    zone.OnTriggerExit(BodyOf(*player));
    // The action is counted only after a frame has run, so the test does not demand that it be
    // gone within the exit call itself.
    Frame();
    EXPECT_EQ(Running<TerraformAction>(*player), 0);
}

TEST_F(ExpansionTest, ParametersOfTheWrongKindAreSaidInTheLog) {
    // A readable resource of another type is put at the path of the terraform parameters, so
    // loading finds a file but not the kind the action needs.
    resources.Write("ActionParameters/TerraformParameters",
                    R"({ "type": "StackActionParameters", "Action": "Stack" })");
    // Without this, parameters cached by an earlier load could be served instead of the text just
    // written.
    Engine::Resources::ClearCache();
    LoadTileToBuy(50);
    Engine::ScopedLogCapture log;
    tile->BuyZone()->OnTriggerEnter(BodyOf(*player));
    // The error need not come from the trigger call itself; the action gets three frames to report
    // it.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error,
                              "TerraformAction: \"ActionParameters/TerraformParameters\" is "
                              "missing or not TerraformActionParameters; nothing is paid"));
}

// One purchase: the tile's price, the coins held, and the trades expected in order. Whether the
// tile unlocks is not stored, since it follows from the trades adding up to the price.
struct BuyCase {
    int price, coins;
    std::vector<int> paid;
};

// Adds a parameter to the expansion fixture, so that the buying cases can use its tile and payment
// helpers.
class BuyingTest : public ExpansionTest, public ::testing::WithParamInterface<BuyCase> {};

// Each trade is the smallest of three numbers: the growing quantity, what the tile still costs and
// what the player still holds. The player never leaves the zone here, so the action has to stop on
// its own once the tile is paid or the coins run out.
TEST_P(BuyingTest, PaysInTradesCappedByWhatIsLeftAndWhatIsHeld) {
    const BuyCase& c = GetParam();
    LoadTileToBuy(c.price);
    Give(c.coins);
    tile->BuyZone()->OnTriggerEnter(BodyOf(*player));
    // Just past the 0.5 s start delay: the first trade is made and the second, 0.44 s later, is
    // not. Even the case with 2 coins, which has spent them all by now, still expects the haptic.
    Seconds(0.55f);
    EXPECT_EQ(Haptics().IsSequenceRunning("HapticLightImpact"), c.coins > 0)
        << "the continuous haptic runs while paying";
    // The longest case needs about 0.5 s plus 2.8 s of pauses for its twelve trades, so all cases
    // are over well before this ends.
    Seconds(6.f);
    EXPECT_FALSE(Haptics().IsSequenceRunning("HapticLightImpact"));
    EXPECT_EQ(Paid(), c.paid);
    EXPECT_EQ(Running<TerraformAction>(*player), 0) << "ends by itself";
    int total = 0;
    for (int q : c.paid)
        total += q;
    // The same total must be missing from the purse and from the price, so no coin is lost or paid
    // twice.
    EXPECT_EQ(inventory->GetCurrency("coin"), c.coins - total);
    EXPECT_EQ(tile->CurrencyAmountLeft(), c.price - total);
    EXPECT_EQ(tile->Unlocked(), total == c.price);
}

// For 100 coins the trades 3, 5, 6 and 8 make 22, seven tens make 92, and the last is cut to the 8
// still owed. A price of 4 cuts the second trade to 1. With 2 coins the first trade is cut to 2.
// With 12 coins, 3 and 5 leave 4, less than the 6 due next, and the tile stays 8 short. With no
// coins nothing is paid.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuyingTest,
    ::testing::Values(BuyCase{100, 100, {3, 5, 6, 8, 10, 10, 10, 10, 10, 10, 10, 8}},
                      BuyCase{4, 100, {3, 1}}, BuyCase{50, 2, {2}}, BuyCase{20, 12, {3, 5, 4}},
                      BuyCase{30, 0, {}}));

TEST_F(ExpansionTest, TradesFollowTheStartDelayAndThePauses) {
    LoadTileToBuy(100);
    Give(100);
    const double enteredAt = Engine::Time::time();
    tile->BuyZone()->OnTriggerEnter(BodyOf(*player));
    // The last trade comes at about 3.3 s, plus up to a frame per wait, which leaves more than a
    // second for the reveal checked at the end.
    Seconds(5.f);
    ASSERT_EQ(payments.size(), 12u);
    // The lateness allowed for one wait: a single frame, plus a little for rounding.
    const double frame = 1.0 / 60 + 1e-6;
    const double first = payments[0].first - enteredAt;
    EXPECT_GE(first, 0.5 - 1e-6);
    EXPECT_LE(first, 0.5 + frame);
    // The pauses after the first six trades. The last two are equal, so the lower limit is seen in
    // play as well as in the parameters.
    const double pauses[] = {0.44, 0.38, 0.32, 0.26, 0.2, 0.2};
    for (int i = 0; i < 6; ++i) {
        const double gap = payments[i + 1].first - payments[i].first;
        EXPECT_GE(gap, pauses[i] - 1e-6) << "after trade " << i + 1;
        EXPECT_LE(gap, pauses[i] + frame) << "after trade " << i + 1;
    }
    // The tile unlocked on the last trade; its reveal ran and the neighbours were refreshed.
    EXPECT_TRUE(tile->Unlocked());
    EXPECT_TRUE(Get<GroundElement>("/World/Room1/Elements/Bench")->Active());
    // Each line holds the tile's grid x, grid z and the amount left; the bought tile is saved with
    // 0 left.
    EXPECT_EQ(store->GetString("w_tiles"), "0:0:0\n1:0:0\n");
}

TEST_F(ExpansionTest, StackingFillsTheGaugeThenStacksEveryInterval) {
    // The element stands on a free tile, so it is active from the start. Its child named Zone
    // carries the trigger collider and the SubTrigger through which the test sends contacts.
    LoadLoop({RoomJson("Room1", {TileJson("Start", 0, 0, "Free", 0)},
                       {ElementJson("StackItemElement", "Water", 2, 2,
                                    {{"m_boxContentId", "water"}, {"m_contentPrice", 12}},
                                    {{{"name", "Zone"},
                                      {"components",
                                       {{{"type", "BoxCollider"}, {"isTrigger", true}},
                                        {{"type", "SubTrigger"}}}}}})})});
    auto* water = Get<StackItemElement>("/World/Room1/Elements/Water");
    ASSERT_TRUE(water->Active());
    CharacterStack& stack = *player->Stack();
    GaugeTake& gauge = *player->Gauge();

    water->Zone()->OnTriggerEnter(BodyOf(*worker));
    EXPECT_EQ(Running<StackAction>(*worker), 0) << "only the player takes from stacks";

    // Opened after the worker's visit, so the haptic lines counted below belong to the player's
    // items.
    Engine::ScopedLogCapture log;
    const double enteredAt = Engine::Time::time();
    water->Zone()->OnTriggerEnter(BodyOf(*player));
    // An item arrives when the top of the stack changes (the eleventh replaces the bottom one).
    std::vector<double> arrivals;
    StackableItem* top = nullptr;
    // The eleventh item is due at 1.5 + 10 * 1.3 = 14.5 s. The limit of 16 s leaves room for late
    // frames and still ends the loop if items stop coming.
    while (arrivals.size() < 11 && Engine::Time::time() < enteredAt + 16) {
        Frame();
        const auto items = stack.Items();
        StackableItem* now = items.empty() ? nullptr : items.back();
        // Comparing the top item works where the height would not: the height stays at 10 when the
        // eleventh arrives. Starting from null makes the first item count too.
        if (now != top) arrivals.push_back(Engine::Time::time() - enteredAt);
        top = now;
    }
    ASSERT_EQ(arrivals.size(), 11u);
    ASSERT_GE(arrivals.size(), 2u);
    // 1.5 s for the first (0.5 s delay and 1 s of filling), then every 1.3 s; a frame late each.
    EXPECT_NEAR(arrivals[0], 1.5, 2.5 / 60);
    EXPECT_NEAR(arrivals[1] - arrivals[0], 1.3, 2.5 / 60);
    EXPECT_EQ(stack.StackHeight(), 10) << "the eleventh item took the bottom one's place";
    EXPECT_EQ(stack.ItemIds().back(), "water");
    // One vibration per item, including the one that replaced another.
    EXPECT_EQ(log->Count("[Haptic Manager] Haptic vibration : MediumImpact"), 11);

    // Leaving with the gauge almost full adds nothing and hides the gauge.
    water->Zone()->OnTriggerExit(BodyOf(*player));
    Frame();
    EXPECT_EQ(Running<StackAction>(*player), 0);
    EXPECT_FALSE(gauge.gameObject().activeSelf());
}

TEST_F(ExpansionTest, LeavingAtNinetyPercentLosesTheFill) {
    LoadLoop({RoomJson(
        "Room1", {TileJson("Start", 0, 0, "Free", 0)},
        {ElementJson(
            "StackItemElement", "Water", 2, 2, {{"m_boxContentId", "water"}},
            {{{"name", "Zone"},
              {"components",
               {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "SubTrigger"}}}}}})})});
    auto* water = Get<StackItemElement>("/World/Room1/Elements/Water");
    water->Zone()->OnTriggerEnter(BodyOf(*player));
    // The start delay, then nine tenths of the 1 s fill. The tolerance of 0.03 below is a little
    // under two frames of filling.
    Seconds(0.5f + 0.9f);
    EXPECT_TRUE(player->Gauge()->gameObject().activeSelf());
    EXPECT_NEAR(player->Gauge()->Progress()->fillAmount(), 0.9f, 0.03f);
    water->Zone()->OnTriggerExit(BodyOf(*player));
    // Far longer than the 0.1 s of filling that was missing, so an action still running would have
    // stacked an item by now.
    Seconds(1.f);
    EXPECT_EQ(player->Stack()->StackHeight(), 0);
    EXPECT_FALSE(player->Gauge()->gameObject().activeSelf());
}

TEST_F(ExpansionTest, ZonesIgnoreCollidersOffTheCharacterLayer) {
    LoadLoop({RoomJson(
        "Room1", {TileJson("Start", 0, 0, "Free", 0)},
        {ElementJson(
            "StackItemElement", "Water", 2, 2, {{"m_boxContentId", "water"}},
            {{{"name", "Zone"},
              {"components",
               {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "SubTrigger"}}}}}})})});
    // Changed after loading, so this is the same player that other tests see accepted, and only
    // the layer can make the zone refuse it.
    player->gameObject().SetLayer(Engine::Layers::NameToLayer("Default"));
    Get<StackItemElement>("/World/Room1/Elements/Water")->Zone()->OnTriggerEnter(BodyOf(*player));
    // No frame is needed: a zone that accepts the player has its action running as soon as the
    // enter call returns, as the buying test shows.
    EXPECT_EQ(Running<StackAction>(*player), 0);
}

// Describes a machine of the given type with a trigger zone and a bag nested one level down. The
// names form the path BoxingBag_01/BoxingBag_01_Bag by which the swing test finds the bag.
json MachineJson(const std::string& type, const std::string& name, float x, float z) {
    return ElementJson(
        type, name, x, z, {{"m_characterAnimation", "Run"}},
        {{{"name", "Zone"},
          {"components",
           {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "SubTrigger"}}}}},
         {{"name", "BoxingBag_01"}, {"children", {{{"name", "BoxingBag_01_Bag"}}}}}});
}

TEST_F(ExpansionTest, MachinePaysItsPriceInCoinsLeftToThePlayer) {
    LoadLoop({RoomJson("Room1", {TileJson("Start", 0, 0, "Free", 0)},
                       {MachineJson("MachineElement", "Bench", 2, 2)})});
    auto* machine = Get<MachineElement>("/World/Room1/Elements/Bench");
    int entered = 0;
    connections += machine->OnPlayerEnterZone.Connect([&] { ++entered; });
    // The worker's entry must not raise the event, so the count is 1 after both.
    machine->Zone()->OnTriggerEnter(BodyOf(*worker));
    machine->Zone()->OnTriggerEnter(BodyOf(*player));
    EXPECT_EQ(entered, 1);

    Engine::ScopedLogCapture log;
    machine->DropMoney(10);
    std::vector<Collectible*> coins;
    // Coins are looked for only among the scene's roots, so they have to be dropped without a
    // parent to be found.
    for (const auto& root : scene.roots())
        if (auto* coin = root->GetComponent<Collectible>()) coins.push_back(coin);
    ASSERT_EQ(coins.size(), 10u);
    for (Collectible* coin : coins) {
        EXPECT_FALSE(coin->AICanGrab());
        EXPECT_NEAR(coin->transform().position().y, 2.f, 1e-4);
    }
    EXPECT_EQ(scene.Find("/Managers/Particles")->children().size(), 1u) << "one confetti burst";
    EXPECT_EQ(log->Count("[Haptic Manager] Haptic vibration : MediumImpact"), 1);

    // Clears the log but not the particles, so the next drop is expected to bring the bursts to 2
    // while the vibration count is again 1.
    log->Clear();
    // A payout of nothing still gives the confetti and the vibration.
    machine->DropMoney(0);
    EXPECT_EQ(scene.Find("/Managers/Particles")->children().size(), 2u);
    EXPECT_EQ(log->Count("[Haptic Manager] Haptic vibration : MediumImpact"), 1);
}

// Workers serving while the player is away must not bury the machine in coins: past the cap,
// payouts are added to the coins already waiting, and collecting one pays all it holds.
TEST_F(ExpansionTest, PastTheCapAPayoutIsAddedToTheWaitingCoins) {
    LoadLoop({RoomJson("Room1", {TileJson("Start", 0, 0, "Free", 0)},
                       {MachineJson("MachineElement", "Bench", 2, 2)})});
    auto* machine = Get<MachineElement>("/World/Room1/Elements/Bench");
    // Gathers the coins lying in the world. Inactive ones are left out, since they are not there
    // to be collected.
    auto coinsOnGround = [&] {
        std::vector<Collectible*> coins;
        for (const auto& root : scene.roots())
            if (auto* coin = root->GetComponent<Collectible>();
                coin && coin->gameObject().activeInHierarchy())
                coins.push_back(coin);
        return coins;
    };
    // Stops five short of the cap. The cap is looked at before a payout and not coin by coin, so
    // the next ten all appear and the total ends five above it.
    machine->DropMoney(static_cast<int>(MachineElement::c_maxWaitingCoins) - 5);
    machine->DropMoney(10);  // under the cap when dropped: ten more coins
    ASSERT_EQ(coinsOnGround().size(), MachineElement::c_maxWaitingCoins + 5);
    EXPECT_EQ(machine->WaitingCoins(), MachineElement::c_maxWaitingCoins + 5);
    machine->DropMoney(70);
    const auto coins = coinsOnGround();
    EXPECT_EQ(coins.size(), MachineElement::c_maxWaitingCoins + 5) << "no coin more";
    // Adds up what the coins hold: the first two payouts come to the cap plus 5, and the 70 must
    // be spread over those same coins.
    int total = 0;
    for (const Collectible* coin : coins)
        total += coin->Amount();
    EXPECT_EQ(total, static_cast<int>(MachineElement::c_maxWaitingCoins) + 5 + 70);
}

TEST_F(ExpansionTest, BoxingBagSwingsOnEveryEventAndTreadmillResumesItsBelt) {
    LoadLoop({RoomJson(
        "Room1", {TileJson("Start", 0, 0, "Free", 0)},
        {MachineJson("BoxingMachineElement", "Boxing", 2, 2),
         ElementJson(
             "TreadmillMachineElement", "Treadmill", -2, 2, {{"m_scrollingSpeed", {0, 2}}},
             {{{"name", "Quad"},
               {"components",
                {{{"type", "MeshRenderer"}, {"mesh", "quad"}, {"texture", "stripes"}}}}}})})});
    auto* boxing = Get<BoxingMachineElement>("/World/Room1/Elements/Boxing");
    Engine::Transform& bag =
        boxing->gameObject().FindChild("BoxingBag_01/BoxingBag_01_Bag")->transform();
    boxing->InteractionEvent("Punch");
    // By 0.15 s the bag has reached the 10 degrees of its swing; the next 0.1 s sees it on the way
    // back.
    Seconds(0.15f);
    EXPECT_NEAR(bag.localEulerAngles().x, 10.f, 0.5f);
    Seconds(0.1f);
    const float midway = bag.localEulerAngles().x;
    EXPECT_LT(midway, 9.5f);
    // Sent before the bag is at rest. The angle must rise above midway within 0.05 s, so an event
    // during a swing is not ignored.
    boxing->InteractionEvent("");  // a new swing from where the bag is
    Seconds(0.05f);
    EXPECT_GT(bag.localEulerAngles().x, midway);
    Seconds(0.5f);
    EXPECT_NEAR(bag.localEulerAngles().x, 0.f, 0.1f);

    auto* treadmill = Get<TreadmillMachineElement>("/World/Room1/Elements/Treadmill");
    treadmill->StartActivity();
    Seconds(0.5f);
    // At a scroll speed of 2 per second, half a second gives 2 * 0.5 = 1.
    const glm::vec2 offset = treadmill->Offset();
    EXPECT_NEAR(offset.y, 1.f, 0.05f);
    treadmill->StopActivity();
    Seconds(0.5f);
    // Compared exactly, since a stopped belt must not move at all.
    EXPECT_EQ(treadmill->Offset(), offset);
    treadmill->StartActivity();
    Seconds(0.25f);
    // Starting again adds to the kept offset, 0.25 * 2 = 0.5, and does not begin from zero.
    EXPECT_NEAR(treadmill->Offset().y, offset.y + 0.5f, 0.05f);
    ASSERT_NE(treadmill->Belt(), nullptr);
    EXPECT_EQ(treadmill->Belt()->textureOffset(), treadmill->Offset()) << "the belt's texture";
}

TEST_F(ExpansionTest, AnimatedShowMakesASmokeBurstScaledThree) {
    // The tile still has to be paid, so loading leaves the bench hidden and the one burst comes
    // from the Show call below.
    LoadLoop({RoomJson("Room1", {TileJson("T", 0, 0, "Currency", 10)},
                       {ElementJson("GroundElement", "Bench", 2, 2)})});
    auto* bench = Get<GroundElement>("/World/Room1/Elements/Bench");
    bench->Show(true);
    Engine::GameObject* particles = scene.Find("/Managers/Particles");
    ASSERT_EQ(particles->children().size(), 1u);
    const Engine::Transform& smoke = particles->children().front()->transform();
    // The smoke appears at the bench's own position.
    EXPECT_EQ(smoke.position(), glm::vec3(2, 0, 2));
    EXPECT_EQ(smoke.localScale(), glm::vec3(3.f));
}

}  // namespace
