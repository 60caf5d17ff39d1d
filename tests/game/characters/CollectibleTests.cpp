// Collectibles: the throw, the one-second delay, attraction by zones, the accelerating flight
// and the single collection, the reset of each pool hand-out.

#include "CharacterTestSupport.h"
#include "Engine/Collider.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Random.h"
#include "Engine/TrailRenderer.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "characters/AttractionZone.h"
#include "characters/Collectible.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Engine;
using CharacterTest::CharacterFixture;
using CharacterTest::TestCharacter;
using Varo::Inventory::InventoryManager;
using Varo::Tools::Pool::Pool;

namespace {

class CollectibleTest : public CharacterFixture {
protected:
    // Needs Load first, as the pool is part of the scene text.
    Collectible* Coin() { return Pool::Instance()->GetObject<Collectible>("coin"); }
    // A coin lying still at a point: thrown with no speed, so only the delay runs.
    Collectible* LayCoin(const glm::vec3& at) {
        Collectible* coin = Coin();
        coin->Drop(at, 0.f);
        return coin;
    }
    void Seconds(float s) {
        // Rounded, not truncated: if the float product for 0.95 s came out just under 57, a plain
        // cast would run 56 frames.
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i)
            Frame();
    }
    int Coins() { return InventoryManager::Instance()->GetCurrency("coin"); }
    // A worker without a zone child, so the tests offer it coins through MoveToCharacter. What it
    // grabs is set before Init.
    TestCharacter* AddWorker(const glm::vec3& at, const std::string& grabs) {
        GameObject* go = scene.CreateGameObject("Worker");
        go->transform().SetPosition(at);
        auto* worker = go->AddComponent<TestCharacter>();
        worker->grabs = grabs;
        worker->Init();
        return worker;
    }
};

TEST_F(CollectibleTest, ACoinNextToThePlayerWaitsASecondThenFliesInAndCreditsOnce) {
    Load(true);
    // Drops whatever was recorded during loading, so the check at the end sees just the haptics of
    // this coin.
    Haptics();
    // About 1.1 units from the walker's origin, well inside the zone radius of 2.
    Collectible* coin = LayCoin({1.f, 0.5f, 0.f});
    Seconds(0.95f);
    EXPECT_FALSE(coin->Cancollect());
    EXPECT_EQ(coin->TargetCharacter(), nullptr);  // in the zone all along, but not yet

    // Six more frames make 63 in total, or 1.05 s, just past the delay.
    Seconds(0.1f);
    ASSERT_EQ(coin->TargetCharacter(), walker);
    // During the flight the coin is moved by code, so physics must not pull on it at the same
    // time.
    EXPECT_TRUE(coin->gameObject().GetComponent<Rigidbody>()->isKinematic());

    // The flight speeds up by a fifth every frame until the coin reaches the aim point.
    std::vector<float> speeds;
    // The limit of 60 frames makes a coin that never arrives fail the checks below instead of
    // hanging the test.
    for (int i = 0; i < 60 && coin->gameObject().activeSelf(); ++i) {
        speeds.push_back(coin->FlightSpeed());
        Frame();
    }
    ASSERT_GE(speeds.size(), 3u);
    EXPECT_NEAR(speeds[2] / speeds[1], 1.2f, 1e-4f);
    EXPECT_FALSE(coin->gameObject().activeSelf());  // back in the pool
    EXPECT_TRUE(coin->Taken());
    // Extra time in which a second collection would show up: one coin is worth 3, two credits
    // would make 6.
    Seconds(0.5f);
    EXPECT_EQ(Coins(), 3);
    EXPECT_EQ(Haptics(), (std::vector<std::string>{"LightImpact"}));
    auto* manager = scene.Find("/Managers");
    ASSERT_EQ(manager->children().size(), 1u);  // the sparkle where it was collected
    EXPECT_NE(manager->children()[0]->GetComponent<ParticleSystem>(), nullptr);
}

TEST_F(CollectibleTest, WorkersTakeTheirResourceButNotCoinsLeftToThePlayer) {
    Load(false);
    walker->grabs = "coin";
    Collectible* machineCoin = LayCoin({1.f, 0.5f, 0.f});
    // Called after the coin is handed out, because each hand-out allows workers to grab it again.
    machineCoin->NoIAGrab();
    // The counterpart at the same distance on the other side, without the block. It shows that the
    // zone works and that the flag alone holds the first coin back.
    Collectible* looseCoin = LayCoin({-1.f, 0.5f, 0.f});
    Seconds(1.1f);
    // Rules out the delay as the reason why the coin has no target.
    EXPECT_TRUE(machineCoin->Cancollect());
    EXPECT_EQ(machineCoin->TargetCharacter(), nullptr);
    EXPECT_EQ(looseCoin->TargetCharacter(), walker);
    Seconds(1.f);
    EXPECT_TRUE(looseCoin->Taken());
    EXPECT_EQ(Coins(), 0);  // only the player's coins are credited

    // A worker of another resource takes nothing.
    walker->grabs = "wood";
    Collectible* other = LayCoin({0.f, 0.5f, 1.f});
    Seconds(1.5f);
    EXPECT_EQ(other->TargetCharacter(), nullptr);
}

TEST_F(CollectibleTest, TheFirstClaimKeepsTheCoin) {
    Load(true);
    TestCharacter* worker = AddWorker({30.f, 0.f, 0.f}, "coin");
    // 20 units from the walker and 10 from the worker, so a claim can only come from the calls
    // below.
    Collectible* coin = LayCoin({20.f, 0.5f, 0.f});  // outside every zone
    coin->MoveToCharacter(*worker);
    EXPECT_EQ(coin->TargetCharacter(), nullptr);  // not collectable yet
    Seconds(1.05f);
    coin->MoveToCharacter(*worker);
    // Comes second and changes nothing; without this rule two characters in reach could pull one
    // coin back and forth.
    coin->MoveToCharacter(*walker);
    EXPECT_EQ(coin->TargetCharacter(), worker);
}

TEST_F(CollectibleTest, ACoinWhoseTargetGoesAwayFallsBackUnderPhysics) {
    Load(true);
    TestCharacter* worker = AddWorker({30.f, 0.f, 0.f}, "coin");
    Collectible* coin = LayCoin({20.f, 0.5f, 0.f});
    Seconds(1.05f);
    coin->MoveToCharacter(*worker);
    Frame();
    // The coin still refers to this worker while flying. It has to notice that its target is gone,
    // or it would go on steering towards a destroyed object.
    scene.Destroy(&worker->gameObject());
    Seconds(0.1f);
    EXPECT_EQ(coin->TargetCharacter(), nullptr);
    EXPECT_FALSE(coin->gameObject().GetComponent<Rigidbody>()->isKinematic());
    // The coin remains collectable after the fall, so a new claim works at once, with no second
    // delay.
    coin->MoveToCharacter(*walker);
    EXPECT_EQ(coin->TargetCharacter(), walker);
}

TEST_F(CollectibleTest, ThrowsGoUpAndOutOrTowardsTheOwner) {
    Load(false);
    // A fixed seed gives the same throws on each run.
    Random::Seed(7);
    for (int i = 0; i < 20; ++i) {
        Collectible* coin = Coin();
        coin->Drop({0.f, 2.f, 40.f}, 2.f);
        const glm::vec3 v = coin->gameObject().GetComponent<Rigidbody>()->velocity();
        // The speed is 8 to 10 times the strength passed to Drop: 16 to 20 here for 2, and 8 to 10
        // below for 1.
        EXPECT_GE(glm::length(v), 16.f - 1e-3f);
        EXPECT_LE(glm::length(v), 20.f + 1e-3f);
        // The flattest throw has |a| = |b| = 1. Its direction (1, 2, 1) has length sqrt(6), about
        // 2.45, so the upward share is at least 2 / 2.45, or about 0.82.
        EXPECT_GE(v.y / glm::length(v), 2.f / std::sqrt(6.f) - 1e-4f);  // (a, 2, b), |a|,|b| <= 1
        EXPECT_TRUE(coin->gameObject().GetComponent<Rigidbody>()->angularVelocity() !=
                    glm::vec3(0.f));

        coin = Coin();
        coin->Drop({0.f, 2.f, 40.f}, {10.f, 2.f, 40.f}, 1.f);
        const glm::vec3 w = coin->gameObject().GetComponent<Rigidbody>()->velocity();
        EXPECT_GE(glm::length(w), 8.f - 1e-3f);
        EXPECT_LE(glm::length(w), 10.f + 1e-3f);
        // The upward share is fixed: 10 units across to the owner and 5 up give 5 / sqrt(125),
        // about 0.45. The random turn is about the vertical axis and leaves it unchanged.
        EXPECT_NEAR(w.y / glm::length(w), 5.f / std::sqrt(125.f), 1e-4f);
        EXPECT_GE(w.x, std::abs(w.z) - 1e-3f);  // within 45 degrees of the owner's way
        EXPECT_EQ(coin->transform().position(), glm::vec3(0.f, 2.f, 40.f));
    }
}

TEST_F(CollectibleTest, EachHandOutStartsAfresh) {
    Load(true);
    Collectible* coin = LayCoin({1.f, 0.5f, 0.f});
    Seconds(2.f);
    ASSERT_TRUE(coin->Taken());
    Collectible* again = nullptr;
    // The pool holds two coins and may hand out the other one first, so the test asks up to three
    // times for the one it collected.
    for (int i = 0; i < 3 && again != coin; ++i)
        again = Coin();
    ASSERT_EQ(again, coin);
    EXPECT_FALSE(coin->Taken());
    EXPECT_FALSE(coin->Cancollect());
    EXPECT_TRUE(coin->AICanGrab());
    EXPECT_EQ(coin->TargetCharacter(), nullptr);
    EXPECT_FALSE(coin->gameObject().GetComponent<Rigidbody>()->isKinematic());
    // The trail starts empty and switched off for one frame, so it draws no streak.
    auto* trail = coin->gameObject().GetComponent<TrailRenderer>();
    EXPECT_FALSE(trail->enabled());
    EXPECT_EQ(trail->positionCount(), 0);
    Frame();
    EXPECT_TRUE(trail->enabled());
}

TEST_F(CollectibleTest, AutoMoveToPlayerFliesAfterItsDelayUnlessHandedBack) {
    Load(true);
    Collectible* coin = Coin();
    // AutoMoveToPlayer does not place the coin, so the test does. At 20 units no zone reaches it
    // and just the timer can start the flight.
    coin->transform().SetPosition({20.f, 0.5f, 0.f});
    coin->AutoMoveToPlayer(*walker, 0.5f);
    Seconds(0.45f);
    EXPECT_EQ(coin->TargetCharacter(), nullptr);
    // 27 + 6 = 33 frames, or 0.55 s. The coin flies although the usual one-second delay is not
    // over, so the given delay replaces it.
    Seconds(0.1f);
    EXPECT_EQ(coin->TargetCharacter(), walker);

    Collectible* late = Coin();
    late->transform().SetPosition({-20.f, 0.5f, 0.f});
    late->AutoMoveToPlayer(*walker, 0.5f);
    // Going back to the pool has to cancel the pending timer, or a coin that is no longer in play
    // would fly to the player and be credited.
    Pool::Instance()->PoolObject(late);
    Seconds(1.f);
    EXPECT_FALSE(late->Cancollect());
    EXPECT_EQ(late->TargetCharacter(), nullptr);
}

}  // namespace
