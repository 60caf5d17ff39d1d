/*
 * Checks closest-hit ray queries against the physics world. The first fixture lays three colliders
 * in a row along +x, and its tests vary the layer mask, trigger option, distance, enabled state
 * and position to decide which one is hit. A second set casts rays at a single capsule to check
 * its dimensions. No test steps the world, so queries must see created, moved, disabled and
 * destroyed colliders straight away.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "PhysicsTestDefs.h"

namespace {

using namespace PhysicsTest;

// Along +x from the origin: a trigger (layer 1) whose face is at 1, a box (layer 1) whose face
// is at 2.5, a sphere (layer 2) whose surface is at 5.5.
class PhysicsRaycast : public ::testing::Test {
protected:
    void SetUp() override {
        ColliderDef trigger = WithUser(Trigger(Box({1.5f, 0, 0}, {1, 1, 1})), 10);
        trigger.layer = 1;
        ColliderDef box = WithUser(Box({3, 0, 0}, {1, 1, 1}), 20);
        box.layer = 1;
        ColliderDef sphere = WithUser(Sphere({6, 0, 0}, 0.5f), 30);
        sphere.layer = 2;
        // Stored in the order the ray meets them, so a case's expected index also gives the user
        // data: index 0 is 10, 1 is 20 and 2 is 30.
        m_ids = {m_world.CreateCollider(trigger), m_world.CreateCollider(box),
                 m_world.CreateCollider(sphere)};
    }

    PhysicsWorld m_world;
    std::vector<ColliderId> m_ids;
};

struct RayCase {
    const char* name;
    uint32_t layerMask;
    bool includeTriggers;
    // In world units, whatever the length of the direction vector.
    float maxDistance;
    int expected;  // index into the row of colliders, -1 for no hit
    float distance;
};

void PrintTo(const RayCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the row of colliders from the fixture with a parameter, so each case gets a freshly built
// world.
class PhysicsRaycastCases : public PhysicsRaycast, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycastCases, HitsTheNearestAllowedCollider) {
    const RayCase& c = GetParam();
    // The direction has length 2 on purpose. Distances must still come out in world units, 2.5 and
    // not 1.25 for the box.
    const auto hit =
        m_world.RaycastClosest({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.layerMask, c.includeTriggers);
    if (c.expected < 0) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, m_ids[c.expected]);
    EXPECT_EQ(hit->userData, 10u * (c.expected + 1));
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(glm::length(hit->point - glm::vec3(c.distance, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(-1, 0, 0)), 0.0f, 1e-3f);
}

// The trigger's face at 1 is nearest, so it wins as soon as triggers are included. Mask 1u << 2
// skips both layer 1 colliders and reaches the sphere, and a limit of 2.4 stops just short of the
// box at 2.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycastCases,
    ::testing::Values(RayCase{"SkipsTriggersByDefault", kAllLayers, false, 100, 1, 2.5f},
                      RayCase{"IncludesTriggersWhenAsked", kAllLayers, true, 100, 0, 1.0f},
                      RayCase{"HonoursTheLayerMask", 1u << 2, true, 100, 2, 5.5f},
                      RayCase{"MaskWithNoColliderHitsNothing", 1u << 3, true, 100, -1, 0},
                      RayCase{"StopsAtMaxDistance", kAllLayers, false, 2.4f, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRaycast, DisabledAndDestroyedCollidersAreNotHit) {
    m_world.SetEnabled(m_ids[1], false);
    // With the box disabled the ray goes on to the sphere. The trigger in front is skipped by
    // default, which is also why nothing is hit once the sphere is destroyed.
    auto hit = m_world.RaycastClosest({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, m_ids[2]);
    m_world.DestroyCollider(m_ids[2]);
    EXPECT_FALSE(m_world.RaycastClosest({0, 0, 0}, {1, 0, 0}, 100));
}

TEST_F(PhysicsRaycast, FollowsATeleportedCollider) {
    // No step follows the move, so the query itself must see the new place. The sphere's top is at
    // y = 0.5, 9.5 below the ray's start.
    m_world.SetTransform(m_ids[2], {0, 0, 4}, glm::quat(1, 0, 0, 0));
    const auto hit = m_world.RaycastClosest({0, 10, 4}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, m_ids[2]);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsRaycast, DegenerateRaysHitNothing) {
    // A zero direction cannot be normalised, and a zero or negative length leaves nothing to
    // search. An infinite length is valid and must still find the box.
    EXPECT_FALSE(m_world.RaycastClosest({0, 0, 0}, {0, 0, 0}, 100));
    EXPECT_FALSE(m_world.RaycastClosest({0, 0, 0}, {1, 0, 0}, 0));
    EXPECT_FALSE(m_world.RaycastClosest({0, 0, 0}, {1, 0, 0}, -5));
    EXPECT_TRUE(
        m_world.RaycastClosest({0, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::infinity()));
}

// Capsule radius 0.5, height 3 end to end: caps centred at y = +-1.
struct CapsuleRay {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    // Empty when the ray should miss.
    std::optional<glm::vec3> point;
};

void PrintTo(const CapsuleRay& c, std::ostream* out) {
    *out << c.name;
}

class PhysicsRaycastCapsule : public ::testing::TestWithParam<CapsuleRay> {};

TEST_P(PhysicsRaycastCapsule, SeesTheCapsuleAtItsSize) {
    const CapsuleRay& c = GetParam();
    PhysicsWorld world;
    world.CreateCollider(Capsule({0, 0, 0}, 0.5f, 3.0f, BodyType::Static));
    const auto hit = world.RaycastClosest(c.origin, c.direction, 100);
    // Stops the test when hit and expectation disagree, so the expected point can be read below
    // whenever there is a hit.
    ASSERT_EQ(hit.has_value(), c.point.has_value());
    if (hit) {
        EXPECT_NEAR(glm::length(hit->point - *c.point), 0.0f, 2e-3f);
    }
}

// At y = 1.3 the ray is 0.3 above the cap's centre, so it meets the surface at x = sqrt(0.25 -
// 0.09) = 0.4. The two misses pass 0.1 beyond the top at 1.5 and 0.1 beyond the side at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycastCapsule,
    ::testing::Values(CapsuleRay{"Top", {0, 10, 0}, {0, -1, 0}, glm::vec3(0, 1.5f, 0)},
                      CapsuleRay{"Bottom", {0, -10, 0}, {0, 1, 0}, glm::vec3(0, -1.5f, 0)},
                      CapsuleRay{"Side", {10, 0, 0}, {-1, 0, 0}, glm::vec3(0.5f, 0, 0)},
                      CapsuleRay{
                          "SideOfTheCap", {10, 1.3f, 0}, {-1, 0, 0}, glm::vec3(0.4f, 1.3f, 0)},
                      CapsuleRay{"AboveTheShoulder", {10, 1.6f, 0}, {-1, 0, 0}, std::nullopt},
                      CapsuleRay{"PastTheSide", {0.6f, 10, 0}, {0, -1, 0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
