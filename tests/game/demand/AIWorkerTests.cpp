/*
 * Checks how a farm worker's level, zone and resource decide what it can do. The fixture loads a
 * scene of its own on top of the shared registrations, runs Init on the worker and then gives it
 * level 1 and the resource "apple". Coins come from the pool, lie still for their one-second delay
 * and are then claimed by the worker's zone if the resource matches and workers may grab them.
 */
#include "CharacterTestSupport.h"
#include "Engine/NavMeshAgent.h"
#include "Varo/Tools/Pool/Pool.h"
#include "characters/AttractionZone.h"
#include "characters/Collectible.h"
#include "demand/AIFarmWorker.h"
#include "demand/AIManager.h"

#include <gtest/gtest.h>

namespace {

using Varo::Tools::Pool::Pool;

// A farm worker at the origin and coins of two resources.
constexpr const char* kWorkerScene = R"({ "children": [
  { "name": "Templates", "active": false, "children": [
    { "name": "Apple", "components": [
      { "type": "Collectible", "m_poolId": "apple_coin", "m_resource": "apple" },
      { "type": "SphereCollider", "radius": 0.3 }, { "type": "Rigidbody", "useGravity": false } ] },
    { "name": "Coin", "components": [
      { "type": "Collectible", "m_poolId": "coin", "m_resource": "coin" },
      { "type": "SphereCollider", "radius": 0.3 }, { "type": "Rigidbody", "useGravity": false } ] } ] },
  { "name": "Pool", "components": [ { "type": "Pool", "m_pooledItems": [
      { "m_template": "/Templates/Apple", "m_amount": 2 },
      { "m_template": "/Templates/Coin", "m_amount": 1 } ] } ] },
  { "name": "AI", "components": [ { "type": "AIManager" } ] },
  { "name": "Worker", "layer": "Character", "components": [
      { "type": "AIFarmWorker" }, { "type": "CharacterAnimator" }, { "type": "NavMeshAgent" },
      { "type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0] },
      { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ],
    "children": [
      { "name": "ModelPivot", "children": [
        { "name": "Body", "components": [ { "type": "Animator", "controller": "TestCharacter" } ] } ] },
      { "name": "Zone", "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 2 },
                                        { "type": "AttractionZone" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas", "space": "world" } ], "children": [
        { "name": "Request" } ] } ] } ] })";

class AIWorkerTest : public CharacterTest::CharacterFixture {
protected:
    AIWorkerTest() {
        // These two types are not among the shared registrations and have to be known before the
        // scene text is read.
        Engine::RegisterComponent<AIManager>("AIManager");
        Engine::RegisterComponent<AIFarmWorker>("AIFarmWorker");
        // Replaces the id list written by the base fixture with the ids of this scene.
        resources.Write("PoolIds", R"({"Ids": ["apple_coin", "coin"]})");
        Engine::SceneLoader(scene, resources.root() / "templates")
            .LoadSceneText(kWorkerScene, "test.json");
        worker = scene.Find("/Worker")->GetComponent<AIFarmWorker>();
        // Comes before SetData, because Init finds the agent whose speed depends on the level.
        worker->Init();
        WorkerData data;
        data.WorkerId = "farmer";
        // Matches the collectible's m_resource, not its pool id, which is "apple_coin".
        data.Resource = "apple";
        worker->SetData(1, data);
    }

    // A coin of that pool id dropped in place at the point, collectable a second later.
    Collectible* DropCoin(const char* poolId, glm::vec3 at) {
        Collectible* coin = Pool::Instance()->GetObject<Collectible>(poolId);
        coin->Drop(at, 0.f);
        return coin;
    }

    AIFarmWorker* worker = nullptr;
};

TEST_F(AIWorkerTest, LevelSetsCapacityAndAgentSpeed) {
    EXPECT_EQ(worker->MaxCapacity(), 6);
    EXPECT_NEAR(worker->Agent()->speed(), 1.786f, 0.0005f);
    // Takes effect at once: capacity goes from 6 to 7 and the agent's speed rises without another
    // SetData or Init.
    worker->LevelUp();
    EXPECT_EQ(worker->Level(), 2);
    EXPECT_EQ(worker->MaxCapacity(), 7);
    EXPECT_NEAR(worker->Agent()->speed(), 2.065f, 0.0005f);
    EXPECT_FALSE(worker->IsFull());
}

TEST_F(AIWorkerTest, StartingWorkHidesTheRequestAndWidensTheZone) {
    Frame();
    ASSERT_NE(worker->RequestPicto(), nullptr);
    // The request is already inactive after the first frame, before StartWork is called.
    EXPECT_FALSE(worker->RequestPicto()->activeSelf());
    worker->StartWork();
    // Up from the radius of 2 in the scene text.
    EXPECT_FLOAT_EQ(worker->Zone()->Radius(), 10.f);
}

TEST_F(AIWorkerTest, ZoneTakesCoinsOfItsResourceButNotThoseLeftToThePlayer) {
    worker->StartWork();
    // 3 units out along x, beyond the original radius of 2, so the coin is reached only because
    // StartWork widened the zone to 10.
    Collectible* own = DropCoin("apple_coin", {3.f, 1.f, 0.f});
    Collectible* machineDrop = DropCoin("apple_coin", {-3.f, 1.f, 0.f});
    // Has to follow the drop, since taking a coin from the pool lets workers grab it again.
    machineDrop->NoIAGrab();
    Collectible* other = DropCoin("coin", {0.f, 1.f, 3.f});
    // 70 frames are about 1.17 s, which is past the one-second delay.
    for (int i = 0; i < 70; ++i)
        Frame();
    // Shows that the delay is over for this coin, so it is the block on workers that leaves it
    // without a target.
    EXPECT_TRUE(machineDrop->Cancollect());
    EXPECT_EQ(own->TargetCharacter(), worker);
    EXPECT_EQ(machineDrop->TargetCharacter(), nullptr);
    // In reach as well, but its resource is "coin" and the worker takes "apple".
    EXPECT_EQ(other->TargetCharacter(), nullptr);
}

}  // namespace
