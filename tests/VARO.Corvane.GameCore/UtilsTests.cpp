/*
 * Checks the random ranges, the list helpers and the hierarchy helpers. The random tests seed the
 * shared generator first, which makes their draws repeatable, and then either count outcomes over
 * many draws or compare the generator's next number to prove how many draws were used. The range
 * types are also loaded from scene text through a small component, and the hierarchy tests work on
 * objects in the fixture's scene, where destruction waits for the end of a frame.
 */
#include "Engine/ComponentRegistry.h"
#include "Engine/Layers.h"
#include "Engine/Random.h"
#include "Engine/SceneLoader.h"
#include "GameCoreTestSupport.h"
#include "Varo/Tools/ListUtils.h"
#include "Varo/Tools/TransformUtils.h"
#include "Varo/Types/MinMaxFloat.h"
#include "Varo/Types/MinMaxInt.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Engine;
using GameCoreTest::SceneFixture;
using Varo::Types::MinMaxFloat;
using Varo::Types::MinMaxInt;

namespace {

// Large enough for the statistical checks: an even spread over the 15 integers of the first test
// gives each about 267 hits.
constexpr int kDraws = 4000;

// ---------------------------------------------------------------------------------------------
// Ranges

TEST(MinMaxTest, IntRangeExcludesItsMaximumAndCoversTheRest) {
    Random::Seed(7);
    const MinMaxInt capacities(5, 20);
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) {
        const int v = capacities.value();
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 20);
        seen.insert(v);
    }
    // The maximum is excluded, so 5 to 19 makes 15 distinct values.
    EXPECT_EQ(seen.size(), 15u);
    // With equal ends the half-open range would be empty; the shared value is returned instead.
    EXPECT_EQ(MinMaxInt(3, 3).value(), 3);
}

TEST(MinMaxTest, FloatRangeStaysWithinBothEnds) {
    Random::Seed(7);
    const MinMaxFloat speeds(0.5f, 2.f);
    // Both start outside the range on the far side, so the first draw replaces them.
    float lo = 10.f, hi = -10.f;
    for (int i = 0; i < kDraws; ++i) {
        const float v = speeds.value();
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 2.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The bottom 0.05 of a range 1.5 wide should catch about 133 of 4000 draws, so missing it
    // means that the range is not covered. The same holds for the top.
    EXPECT_LT(lo, 0.55f);
    EXPECT_GT(hi, 1.95f);
    EXPECT_EQ(MinMaxFloat(1.5f, 1.5f).value(), 1.5f);
}

struct WorkerSettings : Component {
    MinMaxFloat Speeds{0.5f, 2.f};
    MinMaxInt Capacities{5, 20};
    // Gives the loader the scene-file name of each field together with a reference to write
    // through. A field not visited here could not be set from a scene file.
    template <class V>
    void Visit(V& v) {
        v("Speeds", Speeds);
        v("Capacities", Capacities);
    }
};

TEST(MinMaxTest, RangesAreSetFromSceneFiles) {
    // The type name must be registered before the scene text that uses it is loaded.
    RegisterComponent<WorkerSettings>("WorkerSettings");
    Scene scene;
    SceneLoader(scene, "templates")
        .LoadSceneText(R"({ "children": [ { "components": [
        { "type": "WorkerSettings", "Speeds": { "min": 1, "max": 3.5 },
          "Capacities": { "min": 2 } } ] } ] })",
                       "workers.json");
    auto* settings = scene.FindObjectOfType<WorkerSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Speeds.min, 1.f);
    EXPECT_EQ(settings->Speeds.max, 3.5f);
    EXPECT_EQ(settings->Capacities.min, 2);
    // The file gives Capacities a minimum alone, so the range is merged field by field into the
    // defaults and becomes 2 to 20.
    EXPECT_EQ(settings->Capacities.max, 20) << "fields left out keep their defaults";
}

// ---------------------------------------------------------------------------------------------
// Lists

TEST(ListUtilsTest, ShuffleIsTheForwardFisherYatesOnTheSharedGenerator) {
    std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The same draws, by hand.
    Random::Seed(99);
    std::vector<int> expected = list;
    // Ten elements give k = 0 to 8, so nine draws; the last slot has nothing left to swap with.
    // The upper bound is excluded, and k may be drawn itself, which leaves that element in place.
    for (int k = 0; k + 1 < static_cast<int>(expected.size()); ++k)
        std::swap(expected[k], expected[Random::Range(k, static_cast<int>(expected.size()))]);
    // Remembers where the generator stands after nine draws. If Shuffle drew more or fewer, its
    // next number would come from another point in the sequence.
    const auto nextAfterHand = Random::Next();

    Random::Seed(99);
    ListUtils::Shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(Random::Next(), nextAfterHand) << "exactly n - 1 draws";
}

TEST(ListUtilsTest, ShuffleOfTwoSwapsHalfTheTime) {
    Random::Seed(3);
    int swapped = 0;
    for (int i = 0; i < kDraws; ++i) {
        // A fresh pair in each round, so "b" in front means that this one shuffle swapped.
        std::array<std::string, 2> pair = {"a", "b"};
        ListUtils::Shuffle(pair);
        if (pair[0] == "b") ++swapped;
    }
    // Expects 2000 with a margin of 200. Chance alone strays by about 32, so a failure points to a
    // biased shuffle.
    EXPECT_NEAR(swapped, kDraws / 2, kDraws / 20);
}

TEST(ListUtilsTest, ShortListsDrawNothing) {
    Random::Seed(11);
    // The first number after seeding with 11. Seeding again and calling the helpers must leave
    // this number next in line, which proves that none of them drew.
    const auto untouched = Random::Next();
    Random::Seed(11);
    std::vector<int> empty;
    std::vector<int> one = {42};
    ListUtils::Shuffle(empty);
    ListUtils::Shuffle(one);
    EXPECT_EQ(ListUtils::Random(empty), 0) << "an empty list gives a neutral value";
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(Random::Next(), untouched);
}

TEST(ListUtilsTest, RandomPicksEveryIndex) {
    Random::Seed(8);
    const std::vector<std::string> resources = {"wood", "stone", "cloth"};
    std::map<std::string, int> counts;
    for (int i = 0; i < 3000; ++i)
        ++counts[ListUtils::Random(resources)];
    ASSERT_EQ(counts.size(), 3u);
    // 3000 picks over three names average 1000 each; the usual deviation is about 26, well inside
    // the margin of 120.
    for (const auto& [name, count] : counts)
        EXPECT_NEAR(count, 1000, 120) << name;
}

// ---------------------------------------------------------------------------------------------
// Hierarchy

class TransformUtilsTest : public SceneFixture {};

TEST_F(TransformUtilsTest, ClearDestroysTheChildrenAtTheEndOfTheFrame) {
    GameObject* pivot = scene.CreateGameObject("Pivot");
    GameObject* a = scene.CreateGameObject("A", pivot);
    scene.CreateGameObject("B", a);
    scene.CreateGameObject("C", pivot);
    // Turns false once its object is destroyed, whereas the raw pointer `a` must not be used after
    // the frame.
    Handle<GameObject> ha(a);
    TransformUtils::Clear(pivot->transform());
    // The count is of direct children, A and C; B hangs below A and is destroyed along with it.
    EXPECT_EQ(pivot->children().size(), 2u) << "still there during the frame";
    EXPECT_NE(pivot->FindChild("A/B"), nullptr);
    Frame();
    EXPECT_TRUE(pivot->children().empty());
    EXPECT_FALSE(ha);
    EXPECT_NE(scene.Find("/Pivot"), nullptr) << "the object itself stays";
}

TEST_F(TransformUtilsTest, ResetRestoresTheLocalIdentity) {
    GameObject* parent = scene.CreateGameObject("Parent");
    // Moves the parent off the origin, so that a reset of the local values can be told from a
    // reset to the world origin.
    parent->transform().SetPosition({3, 0, 0});
    GameObject* go = scene.CreateGameObject("Item", parent);
    go->transform().SetLocal({1, 2, 3}, EulerDegrees({0, 90, 0}), {2, 2, 2});
    TransformUtils::Reset(go->transform());
    EXPECT_EQ(go->transform().localPosition(), glm::vec3(0));
    // glm takes w first, so this is the rotation that turns nothing.
    EXPECT_EQ(go->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(go->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(go->transform().position(), glm::vec3(3, 0, 0));
}

TEST_F(TransformUtilsTest, SetLayerRecursivelyReachesEveryDescendant) {
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* child = scene.CreateGameObject("Child", root);
    GameObject* grandchild = scene.CreateGameObject("Grandchild", child);
    grandchild->SetActive(false);  // inactive ones too
    // Stands beside the root, not under it, to show that the call does not leave the given
    // subtree.
    GameObject* sibling = scene.CreateGameObject("Sibling");
    const int layer = Layers::NameToLayer("Character");
    TransformUtils::SetLayerRecursively(*root, layer);
    for (GameObject* go : {root, child, grandchild})
        EXPECT_EQ(go->layer(), layer) << go->name();
    EXPECT_EQ(sibling->layer(), 0);
}

}  // namespace
