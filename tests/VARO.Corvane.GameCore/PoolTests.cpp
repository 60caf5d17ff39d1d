/*
 * Checks the object pool through a small scene loaded from JSON text: a pool at (100, 0, 0), a
 * coin template with three copies and a gem template with none. A test calls Load first, then
 * takes objects with Get and hands them back through the pool, and looks at names, parents,
 * positions, callback counts and idle counts. The counting component makes the order and number of
 * the pool's callbacks visible. Destruction is often put off to the end of a frame, so several
 * tests run Frame before they look at a handle.
 */
#include "Engine/ComponentRegistry.h"
#include "Engine/Log.h"
#include "Engine/SceneLoader.h"
#include "GameCoreTestSupport.h"
#include "Varo/Tools/TransformUtils.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/Tools/Pool/Pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using GameCoreTest::SceneFixture;
using Varo::Tools::Pool::Pool;
using Varo::Tools::Pool::Poolable;

namespace {

class CountingPoolable : public Poolable {
public:
    int inits = 0;
    int releases = 0;
    bool activeAtInit = false;
    void PoolInit() override {
        ++inits;
        // Recorded during the callback, since a check made afterwards could not tell whether the
        // object was activated before or after it.
        activeAtInit = gameObject().activeInHierarchy();
    }
    void PoolRelease() override { ++releases; }
};

// A pool at (100, 0, 0) registering the inactive scene object "Coin" (local position (1, 2, 3))
// under "coin" with three copies.
constexpr const char* kScene = R"({ "children": [
  { "name": "Templates", "active": false, "children": [
    { "name": "Coin", "transform": { "position": [1, 2, 3] },
      "components": [ { "type": "CountingPoolable", "m_poolId": "coin" } ] },
    { "name": "Gem", "components": [ { "type": "CountingPoolable", "m_poolId": "gem" } ] } ] },
  { "name": "Pool", "transform": { "position": [100, 0, 0] },
    "components": [ { "type": "Pool", "m_pooledItems": [
      { "m_template": "/Templates/Coin", "m_amount": 3 },
      { "m_template": "/Templates/Gem", "m_amount": 0 } ] } ] } ] })";

class PoolTest : public SceneFixture {
protected:
    PoolTest() {
        // The component types must be registered before the scene is loaded, because the scene
        // text refers to them by name.
        Varo::Core::RegisterGameCoreComponents();
        RegisterComponent<CountingPoolable>("CountingPoolable");
        // Replaces the empty list written by the base fixture. It has to be there before Load, as
        // the pool registers nothing without its ids.
        resources.Write("PoolIds", R"({"Ids": ["coin", "gem"]})");
    }
    Pool* Load() {
        // The copies are already made and parked when this returns, so the tests need no Frame
        // before using the pool.
        SceneLoader(scene, resources.root() / "templates").LoadSceneText(kScene, "pool.json");
        pool = Pool::Instance();
        return pool;
    }
    CountingPoolable* Get(const char* id, bool onlyPooled = false) {
        // The cast holds because the poolables in these tests are all CountingPoolable. A null
        // result stays null, which the tests for an empty list rely on.
        return static_cast<CountingPoolable*>(pool->GetObject(id, onlyPooled));
    }
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (const auto& child : pool->gameObject().children())
            names.push_back(child->name());
        return names;
    }
    // Null until Load has run, so Get and ChildNames must not be called before it.
    Pool* pool = nullptr;
};

TEST_F(PoolTest, StartParksTheCopiesUnderThePoolWithNumberedNames) {
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Coin 0", "Coin 1", "Coin 2"}));
    for (const auto& child : pool->gameObject().children()) {
        EXPECT_FALSE(child->activeSelf());
        // Local values kept, now relative to the pool.
        EXPECT_EQ(child->transform().localPosition(), glm::vec3(1, 2, 3));
        // The pool's 100 plus the template's local x of 1 gives 101.
        EXPECT_EQ(child->transform().position(), glm::vec3(101, 2, 3));
        // Parking a fresh copy already counts as one release, with no init before it. Later tests
        // add this one to their totals.
        EXPECT_EQ(child->GetComponent<CountingPoolable>()->releases, 1);
    }
    EXPECT_TRUE(pool->IsRegistered("coin"));
    EXPECT_TRUE(pool->IsRegistered("gem")) << "registered even with no copies";
    EXPECT_FALSE(pool->IsRegistered("Coin"));
    EXPECT_EQ(pool->IdleCount("coin"), 3);
}

TEST_F(PoolTest, HandedOutCopyIsAnActiveRootInitialisedOnce) {
    Load();
    CountingPoolable* coin = Get("coin");
    ASSERT_NE(coin, nullptr);
    GameObject& go = coin->gameObject();
    EXPECT_EQ(go.name(), "Coin 0") << "the copy idle longest";
    EXPECT_EQ(go.parent(), nullptr);
    EXPECT_TRUE(go.activeInHierarchy());
    // The local (1, 2, 3) under the pool is (101, 2, 3) in the world. Leaving the pool keeps the
    // world position, so the local values change.
    EXPECT_EQ(go.transform().position(), glm::vec3(101, 2, 3)) << "keeps its place in the world";
    EXPECT_EQ(coin->inits, 1);
    EXPECT_TRUE(coin->activeAtInit);
    EXPECT_EQ(pool->IdleCount("coin"), 2);
}

TEST_F(PoolTest, CopiesComeBackOutInTheOrderTheyWentIn) {
    Load();
    CountingPoolable* a = Get("coin");
    CountingPoolable* b = Get("coin");
    CountingPoolable* c = Get("coin");
    // Counted with all three copies out, so any object created or lost in the rounds below would
    // show.
    const std::size_t live = Object::LiveCount();
    for (int round = 0; round < 3; ++round) {
        // Handed back as a, b, c and expected in that same order: a last-in, first-out list would
        // give c first.
        pool->PoolObject(a);
        pool->PoolObject(b);
        pool->PoolObject(c);
        EXPECT_EQ(Get("coin"), a);
        EXPECT_EQ(Get("coin"), b);
        EXPECT_EQ(Get("coin"), c);
    }
    EXPECT_EQ(Object::LiveCount(), live) << "reuse creates nothing";
    // One from the first Get and one from each of the three rounds.
    EXPECT_EQ(a->inits, 4);
    // One from the parking at start and one from each of the three rounds.
    EXPECT_EQ(a->releases, 4);
}

TEST_F(PoolTest, ParkingKeepsTheLocalValues) {
    Load();
    CountingPoolable* coin = Get("coin");
    GameObject& go = coin->gameObject();
    go.transform().SetLocalPosition({5, 0, 0});
    go.transform().SetLocalScale({2, 2, 2});
    pool->PoolObject(coin);
    EXPECT_EQ(go.parent(), &pool->gameObject());
    EXPECT_FALSE(go.activeSelf());
    EXPECT_EQ(go.transform().localPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(go.transform().localScale(), glm::vec3(2, 2, 2));
    // The opposite of handing out: parking keeps the local (5, 0, 0), so under the pool at 100 the
    // world x jumps from 5 to 105.
    EXPECT_EQ(go.transform().position(), glm::vec3(105, 0, 0));
}

TEST_F(PoolTest, EmptyListMakesANewCopyUnlessOnlyPooledIsAsked) {
    Load();
    const std::size_t live = Object::LiveCount();
    // The gem was registered with no copies, so with onlyPooled set there is nothing to give.
    EXPECT_EQ(Get("gem", true), nullptr);
    EXPECT_EQ(Object::LiveCount(), live) << "nothing created";

    CountingPoolable* first = Get("gem");
    CountingPoolable* second = Get("gem");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The engine names a copy "<name>(Clone)"; the running number follows.
    EXPECT_EQ(first->gameObject().name(), "Gem(Clone) 0");
    EXPECT_EQ(second->gameObject().name(), "Gem(Clone) 1");
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(first->GetPoolId(), "gem");

    // The number is shared by all ids and a copy made on demand stays in the pool afterwards.
    for (int i = 0; i < 3; ++i)
        Get("coin");
    // The loop took the three parked coins, so this fourth one is new. The two gems used numbers 0
    // and 1, which makes it 2.
    EXPECT_EQ(Get("coin")->gameObject().name(), "Coin(Clone) 2");
    pool->PoolObject(first);
    // With onlyPooled set no copy can be made, so this must be the gem just handed back.
    EXPECT_EQ(Get("gem", true), first);
}

TEST_F(PoolTest, HandingBackTwiceParksOnce) {
    Load();
    CountingPoolable* coin = Get("coin");
    pool->PoolObject(coin);
    pool->PoolObject(coin);
    // Two left after Get and one handed back make 3; parking the same object twice would make 4
    // and let it be given to two users.
    EXPECT_EQ(pool->IdleCount("coin"), 3);
    EXPECT_EQ(coin->releases, 2) << "one at start, one now";
    // The template is never parked either.
    pool->PoolObject(pool->GetTemplate("coin"));
    EXPECT_EQ(pool->IdleCount("coin"), 3);
}

TEST_F(PoolTest, UnregisteredIdIsAnInformationAndNone) {
    Load();
    // Opened after Load, so only the messages of the two lookups below are counted.
    ScopedLogCapture log;
    EXPECT_EQ(pool->GetObject("dragon"), nullptr);
    EXPECT_EQ(pool->GetTemplate("dragon"), nullptr);
    ASSERT_EQ(log->Lines().size(), 2u);
    for (const LogLine& line : log->Lines()) {
        EXPECT_EQ(line.level, LogLevel::Info);
        EXPECT_EQ(line.message, "dragon type is not registered in pool");
    }
    Poolable* templ = pool->GetTemplate("coin");
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->gameObject().name(), "Coin");
}

TEST_F(PoolTest, ObjectOfAnUnknownIdIsDestroyed) {
    Load();
    GameObject* stray = scene.CreateGameObject("Stray");
    stray->AddComponent<CountingPoolable>()->SetPoolId("dragon");
    // The handle turns false once the object is gone, while the raw pointer must not be used after
    // the Frame below.
    Handle<GameObject> handle(stray);
    pool->PoolObject(stray->GetComponent<Poolable>());
    // Destruction waits for the end of the frame, so the object is switched off meanwhile.
    EXPECT_FALSE(stray->activeSelf()) << "out of play at once";
    Frame();
    EXPECT_FALSE(handle);
}

TEST_F(PoolTest, DestroyPoolRemovesIdleCopiesAndTheIdButNotCopiesInUse) {
    Load();
    CountingPoolable* inUse = Get("coin");
    // Handles are taken beforehand, because the child pointers could not be examined once the pool
    // has destroyed the copies.
    std::vector<Handle<GameObject>> idle;
    for (const auto& child : pool->gameObject().children())
        idle.emplace_back(child.get());
    ASSERT_EQ(idle.size(), 2u);

    pool->DestroyPool("coin");
    // No Frame has run since DestroyPool, so these copies did not wait for the end of one.
    for (const auto& h : idle)
        EXPECT_FALSE(h) << "destroyed at once";
    EXPECT_FALSE(pool->IsRegistered("coin"));
    EXPECT_NE(Pool::Instance()->GetTemplate("gem"), nullptr);
    Handle<GameObject> inUseHandle(&inUse->gameObject());
    EXPECT_TRUE(inUseHandle);
    ScopedLogCapture log;
    EXPECT_EQ(pool->GetTemplate("coin"), nullptr);
    EXPECT_TRUE(log->Contains("coin type is not registered in pool"));

    // The id is unknown by now, so the copy takes the same path as an object of an id that was
    // never registered.
    pool->PoolObject(inUse);
    Frame();
    EXPECT_FALSE(inUseHandle) << "handed back after its pool went: destroyed";
}

TEST_F(PoolTest, IdleCopyDestroyedByOthersIsSkipped) {
    Load();
    // Marks the three parked copies for destruction behind the pool's back, while they are still
    // in its idle list.
    TransformUtils::Clear(pool->gameObject().transform());
    // Still there until the end of the frame, but not handed out.
    CountingPoolable* coin = Get("coin");
    ASSERT_NE(coin, nullptr);
    // The parked copies were named by their own index and did not use up the running number, so
    // the first copy made on demand gets 0.
    EXPECT_EQ(coin->gameObject().name(), "Coin(Clone) 0");
    Frame();
    EXPECT_EQ(pool->IdleCount("coin"), 0);
    // The new copy left the pool as a root object, so clearing the pool's children does not touch
    // it.
    EXPECT_TRUE(Handle<GameObject>(&coin->gameObject()));
}

TEST_F(PoolTest, MissingPoolIdsRegistersNothing) {
    resources.Remove("PoolIds");
    // Opened before Load this time, since the expected error is logged while the scene loads.
    ScopedLogCapture log;
    Load();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "PoolIds file not found in Resources"));
    EXPECT_FALSE(pool->IsRegistered("coin"));
    EXPECT_TRUE(pool->gameObject().children().empty());
}

TEST_F(PoolTest, RegisterObjectAddsCopiesToAnExistingId) {
    Load();
    Poolable* other = scene.Find("/Templates/Gem")->GetComponent<Poolable>();
    // Gives the gem template the coin's id, so one id now has two different templates.
    other->SetPoolId("coin");
    pool->RegisterObject(other, 2);
    EXPECT_EQ(pool->GetTemplate("coin")->gameObject().name(), "Coin") << "the first stays";
    // The three coins from the start plus the two gem copies.
    EXPECT_EQ(pool->IdleCount("coin"), 5);
    // Numbering starts again for each registration: the two new copies end with "Gem 1", not "Gem
    // 4".
    EXPECT_EQ(ChildNames().back(), "Gem 1");
}

}  // namespace
