#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestDefs.h"

namespace {

using namespace PhysicsTest;

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

struct EventCounts {
    size_t enters = 0;
    size_t stays = 0;
    size_t exits = 0;
    bool operator==(const EventCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const EventCounts& c) {
    return out << "enters " << c.enters << ", stays " << c.stays << ", exits " << c.exits;
}

EventCounts Counts(const PhysicsWorld& world) {
    return {world.TriggerEnters().size(), world.TriggerStays().size(), world.TriggerExits().size()};
}

// A zone 4 x 2 x 4 at the origin and a capsule (radius 0.5) walked along x by teleports, one
// metre a step: it touches the zone while its centre is within 2.5 of the zone's centre.
TEST(PhysicsTrigger, KinematicBodyWalkedThroughZoneEntersStaysThenExits) {
    PhysicsWorld world;
    const ColliderId zone = world.CreateCollider(WithUser(Trigger(Box({0, 0, 0}, {4, 2, 4})), 100));
    const ColliderId walker = world.CreateCollider(WithUser(Capsule({-5, 0, 0}, 0.5f, 2.0f), 200));

    struct Row {
        float x;
        EventCounts expected;
    };
    const Row rows[] = {
        {-4, {0, 0, 0}}, {-3, {0, 0, 0}}, {-2, {1, 0, 0}}, {-1, {0, 1, 0}}, {0, {0, 1, 0}},
        {1, {0, 1, 0}},  {2, {0, 1, 0}},  {3, {0, 0, 1}},  {4, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        world.SetTransform(walker, {row.x, 0, 0}, kIdentity);
        world.Step();
        EXPECT_EQ(Counts(world), row.expected) << "at x = " << row.x;
        for (auto list : {world.TriggerEnters(), world.TriggerStays(), world.TriggerExits()}) {
            for (const TriggerEvent& event : list) {
                EXPECT_EQ(event.trigger, zone);
                EXPECT_EQ(event.other, walker);
                EXPECT_EQ(event.triggerUserData, 100u);
                EXPECT_EQ(event.otherUserData, 200u);
            }
        }
    }
}

// Each case puts a moving collider where the bounding boxes of the two shapes overlap; only
// the shapes decide.
struct OverlapCase {
    const char* name;
    ColliderDef trigger;
    ColliderDef other;
    bool overlaps;
};

void PrintTo(const OverlapCase& c, std::ostream* out) {
    *out << c.name;
}

class PhysicsTriggerExactOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PhysicsTriggerExactOverlap, CountsOnlyTrueShapeOverlap) {
    const OverlapCase& c = GetParam();
    PhysicsWorld world;
    const ColliderId trigger = world.CreateCollider(c.trigger);
    const ColliderId other = world.CreateCollider(c.other);
    world.Step();
    if (c.overlaps) {
        EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{trigger, other}}));
    } else {
        EXPECT_TRUE(world.TriggerEnters().empty());
    }
}

ColliderDef Rotated(ColliderDef def, float degrees, glm::vec3 axis = {0, 1, 0}) {
    def.rotation = glm::angleAxis(glm::radians(degrees), axis);
    return def;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTriggerExactOverlap,
    ::testing::Values(
        // Box half size 1; sphere radius 0.5 off the corner by 0.4 on each axis (0.69 away).
        OverlapCase{"SphereNearBoxCorner", Trigger(Box({0, 0, 0}, {2, 2, 2})),
                    Sphere({1.4f, 1.4f, 1.4f}, 0.5f, BodyType::Kinematic), false},
        OverlapCase{"SphereIntoBoxCorner", Trigger(Box({0, 0, 0}, {2, 2, 2})),
                    Sphere({1.25f, 1.25f, 1.25f}, 0.5f, BodyType::Kinematic), true},
        // 0.49 from the corner: in the sharp box, not in one with Bullet's rounded edges.
        OverlapCase{"SphereJustIntoBoxCorner", Trigger(Box({0, 0, 0}, {2, 2, 2})),
                    Sphere({1.2829f, 1.2829f, 1.2829f}, 0.5f, BodyType::Kinematic), true},
        OverlapCase{"SphereIntoBoxFace", Trigger(Box({0, 0, 0}, {2, 2, 2})),
                    Sphere({1.45f, 0, 0}, 0.5f, BodyType::Kinematic), true},
        // Box turned 45 degrees: its faces lie 1 from the centre along the diagonals.
        OverlapCase{"SphereNearTurnedBoxFace", Trigger(Rotated(Box({0, 0, 0}, {2, 2, 2}), 45)),
                    Sphere({1.0f, 0, 1.0f}, 0.3f, BodyType::Kinematic), false},
        OverlapCase{"SphereIntoTurnedBoxFace", Trigger(Rotated(Box({0, 0, 0}, {2, 2, 2}), 45)),
                    Sphere({0.85f, 0, 0.85f}, 0.3f, BodyType::Kinematic), true},
        // Sphere zone radius 1; box corner (half size 0.5) at 0.99 and at 1.13 from its centre.
        OverlapCase{"BoxCornerIntoSphereZone", Trigger(Sphere({0, 0, 0}, 1.0f)),
                    Box({1.2f, 1.2f, 0}, {1, 1, 1}, BodyType::Dynamic), true},
        OverlapCase{"BoxCornerNearSphereZone", Trigger(Sphere({0, 0, 0}, 1.0f)),
                    Box({1.3f, 1.3f, 0}, {1, 1, 1}, BodyType::Dynamic), false},
        // Capsule (radius 0.5, segment y from -0.5 to 0.5) over a box edge at (1, 1).
        OverlapCase{"CapsuleNearBoxEdge", Trigger(Capsule({1.35f, 1.95f, 0}, 0.5f, 2.0f)),
                    Box({0, 0, 0}, {2, 2, 2}), false},
        OverlapCase{"CapsuleIntoBoxEdge", Trigger(Capsule({1.3f, 1.8f, 0}, 0.5f, 2.0f)),
                    Box({0, 0, 0}, {2, 2, 2}), true},
        // Capsule lying along x (segment from -1.5 to 1.5) over a box top at y = 1: its
        // middle reaches the box, its caps do not.
        OverlapCase{"LyingCapsuleOverBox",
                    Trigger(Rotated(Capsule({0, 1.55f, 0}, 0.5f, 4.0f), 90, {0, 0, 1})),
                    Box({0, 0, 0}, {2, 2, 2}), false},
        OverlapCase{"LyingCapsuleOnBox",
                    Trigger(Rotated(Capsule({0, 1.4f, 0}, 0.5f, 4.0f), 90, {0, 0, 1})),
                    Box({0, 0, 0}, {2, 2, 2}), true},
        // A cube (half size 0.5) turned 45 degrees, its face towards the zone's vertical
        // edge at (1, 1): 0.85 from its centre, then 0.42.
        OverlapCase{"TurnedBoxNearBoxEdge", Trigger(Box({0, 0, 0}, {2, 2, 2})),
                    Rotated(Box({1.6f, 0, 1.6f}, {1, 1, 1}, BodyType::Kinematic), 45), false},
        OverlapCase{"TurnedBoxIntoBoxEdge", Trigger(Box({0, 0, 0}, {2, 2, 2})),
                    Rotated(Box({1.3f, 0, 1.3f}, {1, 1, 1}, BodyType::Kinematic), 45), true},
        OverlapCase{"CapsuleNearSphereZone", Trigger(Sphere({0, 0, 0}, 1.0f)),
                    Capsule({1.2f, 2.0f, 0}, 0.5f, 2.0f), false},
        OverlapCase{"CapsuleIntoSphereZone", Trigger(Sphere({0, 0, 0}, 1.0f)),
                    Capsule({1.0f, 1.5f, 0}, 0.5f, 2.0f), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Overlap is judged on the poses after the step, even for a body that arrives from further
// than the broadphase's slack in one step.
TEST(PhysicsTrigger, FastBodyEntersOnTheStepItArrives) {
    PhysicsWorld world;
    const ColliderId zone = world.CreateCollider(Trigger(Box({0, 0, 0}, {2, 2, 2})));
    ColliderDef def = Sphere({-1.25f, 0, 0}, 0.1f, BodyType::Dynamic);
    def.useGravity = false;
    const ColliderId ball = world.CreateCollider(def);
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{0, 0, 0}));
    world.SetVelocity(ball, {10, 0, 0});  // 0.2 m a step; the gap is 0.15
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, ball}}));
    world.SetVelocity(ball, {-10, 0, 0});
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerExits()), (std::vector<Pair>{{zone, ball}}));
}

// A ball bouncing off a wall ends the step behind where it started, in a zone it was not
// near before the step.
TEST(PhysicsTrigger, BouncedBodyEntersTheZoneBehindIt) {
    PhysicsWorld world;
    ColliderDef wall = Box({0.5f, 0, 0}, {1, 4, 4});
    wall.restitution = 1.0f;
    world.CreateCollider(wall);
    const ColliderId zone = world.CreateCollider(Trigger(Box({-1.35f, 0, 0}, {2, 2, 2})));
    ColliderDef def = Sphere({-0.1f, 0, 0}, 0.1f, BodyType::Dynamic);
    def.useGravity = false;
    def.restitution = 1.0f;
    const ColliderId ball = world.CreateCollider(def);
    world.SetVelocity(ball, {10, 0, 0});
    world.Step();
    ASSERT_LT(world.GetTransform(ball).position.x, -0.26f);
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, ball}}));
}

TEST(PhysicsTrigger, PairsNeedAMovingCollider) {
    PhysicsWorld world;
    world.CreateCollider(Trigger(Box({0, 0, 0}, {2, 2, 2})));
    world.CreateCollider(Trigger(Box({0.5f, 0, 0}, {2, 2, 2})));
    world.CreateCollider(Box({0, 0, 0.5f}, {2, 2, 2}));
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{0, 0, 0}));
}

TEST(PhysicsTrigger, TwoTriggersMakeOnePairLedByTheLowerId) {
    PhysicsWorld world;
    const ColliderId first = world.CreateCollider(Trigger(Box({0, 0, 0}, {2, 2, 2})));
    const ColliderId second =
        world.CreateCollider(Trigger(Sphere({0.5f, 0, 0}, 1.0f, BodyType::Kinematic)));
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{first, second}}));
}

TEST(PhysicsTrigger, ListsAreSortedByTriggerThenOther) {
    PhysicsWorld world;
    std::vector<ColliderId> zones, walkers;
    for (int i = 0; i < 2; ++i) {
        zones.push_back(world.CreateCollider(Trigger(Box({10.0f * i, 0, 0}, {4, 2, 4}))));
    }
    // Created in an order unrelated to the zones, two per zone.
    for (float x : {11.0f, 1.0f, 9.0f, -1.0f}) {
        walkers.push_back(world.CreateCollider(Sphere({x, 0, 0}, 0.5f, BodyType::Kinematic)));
    }
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zones[0], walkers[1]},
                                                               {zones[0], walkers[3]},
                                                               {zones[1], walkers[0]},
                                                               {zones[1], walkers[2]}}));
}

// Leaving by being switched off or destroyed is not an exit, whichever side leaves.
struct LeaveCase {
    const char* name;
    bool zoneLeaves;  // else the visitor
    bool destroy;     // else disable
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class PhysicsTriggerLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(PhysicsTriggerLeave, SendsNoExit) {
    const LeaveCase& c = GetParam();
    PhysicsWorld world;
    const ColliderId zone = world.CreateCollider(Trigger(Box({0, 0, 0}, {4, 2, 4})));
    const ColliderId visitor = world.CreateCollider(Capsule({0, 0, 0}, 0.5f, 2.0f));
    world.Step();
    ASSERT_EQ(Counts(world), (EventCounts{1, 0, 0}));
    world.Step();
    ASSERT_EQ(Counts(world), (EventCounts{0, 1, 0}));

    const ColliderId leaving = c.zoneLeaves ? zone : visitor;
    if (c.destroy) {
        world.DestroyCollider(leaving);
    } else {
        world.SetEnabled(leaving, false);
    }
    for (int i = 0; i < 3; ++i) {
        world.Step();
        EXPECT_EQ(Counts(world), (EventCounts{0, 0, 0})) << "step " << i;
    }
    if (c.destroy) {
        EXPECT_FALSE(world.IsValid(leaving));
        return;
    }
    // Back on inside the zone: an enter at the next step.
    world.SetEnabled(leaving, true);
    EXPECT_EQ(Counts(world), (EventCounts{0, 0, 0}));
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, visitor}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsTriggerLeave,
                         ::testing::Values(LeaveCase{"VisitorDisabled", false, false},
                                           LeaveCase{"ZoneDisabled", true, false},
                                           LeaveCase{"VisitorDestroyed", false, true},
                                           LeaveCase{"ZoneDestroyed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTrigger, DisabledAndEnabledBetweenStepsEntersAgain) {
    PhysicsWorld world;
    const ColliderId zone = world.CreateCollider(Trigger(Box({0, 0, 0}, {4, 2, 4})));
    const ColliderId visitor = world.CreateCollider(Capsule({0, 0, 0}, 0.5f, 2.0f));
    world.Step();
    world.SetEnabled(visitor, false);
    world.SetEnabled(visitor, true);
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{1, 0, 0}));
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, visitor}}));
}

TEST(PhysicsTrigger, ColliderCreatedDisabledEntersOnceEnabled) {
    PhysicsWorld world;
    world.CreateCollider(Trigger(Box({0, 0, 0}, {4, 2, 4})));
    ColliderDef def = Capsule({0, 0, 0}, 0.5f, 2.0f);
    def.enabled = false;
    const ColliderId visitor = world.CreateCollider(def);
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{0, 0, 0}));
    world.SetEnabled(visitor, true);
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{1, 0, 0}));
}

TEST(PhysicsTrigger, StaleIdIsDetectedAndIgnored) {
    PhysicsWorld world;
    const ColliderId stale = world.CreateCollider(Sphere({0, 0, 0}, 0.5f, BodyType::Dynamic));
    world.DestroyCollider(stale);
    // The freed slot is reused under a new generation.
    const ColliderId fresh = world.CreateCollider(Sphere({3, 0, 0}, 0.5f, BodyType::Dynamic));
    EXPECT_EQ(fresh.index, stale.index);
    EXPECT_NE(fresh, stale);
    EXPECT_FALSE(world.IsValid(stale));
    EXPECT_FALSE(world.IsValid(ColliderId{}));
    EXPECT_TRUE(world.IsValid(fresh));

    world.SetTransform(stale, {9, 9, 9}, kIdentity);
    world.AddVelocityChange(stale, {5, 0, 0});
    world.SetKinematic(stale, true);
    world.SetEnabled(stale, false);
    world.SetLayer(stale, 3);
    world.DestroyCollider(stale);
    EXPECT_TRUE(world.IsValid(fresh));
    EXPECT_TRUE(world.IsEnabled(fresh));
    EXPECT_FALSE(world.IsKinematic(fresh));
    EXPECT_EQ(world.GetLayer(fresh), 0);
    EXPECT_EQ(world.GetTransform(fresh).position, glm::vec3(3, 0, 0));
    EXPECT_EQ(world.GetVelocity(fresh), glm::vec3(0));
    EXPECT_EQ(world.GetTransform(stale).position, glm::vec3(0));
    EXPECT_EQ(world.ColliderCount(), 1);
}

// A coin asleep in a static zone keeps staying without being tested; moving the zone away
// ends the pair, moving it back starts it again.
TEST(PhysicsTrigger, SleepingBodyStaysUntilTheZoneMoves) {
    PhysicsWorld world;
    world.CreateCollider(Box({0, -0.5f, 0}, {20, 1, 20}));
    const ColliderId zone = world.CreateCollider(Trigger(Box({0, 1, 0}, {4, 2, 4})));
    const ColliderId coin =
        world.CreateCollider(Box({0, 0.5f, 0}, {0.6f, 0.1f, 0.6f}, BodyType::Dynamic));
    world.Step();
    ASSERT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, coin}}));
    for (int i = 0; i < 250 && !world.IsSleeping(coin); ++i) {
        world.Step();
        ASSERT_EQ(Counts(world), (EventCounts{0, 1, 0}));
    }
    ASSERT_TRUE(world.IsSleeping(coin));
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{0, 1, 0}));

    world.SetTransform(zone, {10, 1, 0}, kIdentity);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerExits()), (std::vector<Pair>{{zone, coin}}));
    world.SetTransform(zone, {0, 1, 0}, kIdentity);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, coin}}));
    EXPECT_TRUE(world.IsSleeping(coin));
}

TEST(PhysicsTrigger, KinematicSwitchKeepsThePair) {
    PhysicsWorld world;
    world.CreateCollider(Trigger(Sphere({0, 0, 0}, 2.0f)));
    ColliderDef def = Sphere({0, 0, 0}, 0.2f, BodyType::Dynamic);
    def.useGravity = false;
    const ColliderId coin = world.CreateCollider(def);
    world.Step();
    ASSERT_EQ(Counts(world), (EventCounts{1, 0, 0}));
    world.SetKinematic(coin, true);
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{0, 1, 0}));
    world.SetKinematic(coin, false);
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{0, 1, 0}));
}

TEST(PhysicsTrigger, GrowingSphereZoneReachesAStaticCollider) {
    PhysicsWorld world;
    const ColliderId zone =
        world.CreateCollider(Trigger(Sphere({0, 0, 0}, 1.0f, BodyType::Kinematic)));
    const ColliderId coin = world.CreateCollider(Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}));
    world.Step();
    EXPECT_EQ(Counts(world), (EventCounts{0, 0, 0}));
    world.SetSphereRadius(zone, 4.5f);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, coin}}));
    world.SetSphereRadius(zone, 1.0f);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerExits()), (std::vector<Pair>{{zone, coin}}));
}

}  // namespace

namespace {

// A kinematic body that stands still long enough goes to sleep in Bullet; what it does must
// not change: its zone keeps reporting it, a resting box it is moved into is pushed, and
// leaving the zone reports the exit.
TEST(PhysicsTrigger, KinematicBodyThatStoodStillStillStaysPushesAndExits) {
    PhysicsWorld world;
    world.CreateCollider(Box({0, -0.5f, 0}, {40, 1, 40}));
    const ColliderId zone = world.CreateCollider(Trigger(Box({0, 1, 0}, {4, 2, 4})));
    const ColliderId walker = world.CreateCollider(Capsule({0, 1, 0}, 0.5f, 2.0f));
    const ColliderId box = world.CreateCollider(Box({4, 0.5f, 0}, {1, 1, 1}, BodyType::Dynamic));
    // Five seconds: longer than Bullet's two before sleep, for the box and the walker.
    for (int i = 0; i < 250; ++i) {
        world.Step();
        ASSERT_EQ(Counts(world), (EventCounts{i == 0 ? 1u : 0u, i == 0 ? 0u : 1u, 0u}))
            << "step " << i;
    }
    ASSERT_TRUE(world.IsSleeping(box));
    const glm::vec3 boxBefore = world.GetTransform(box).position;
    // Walked by teleports through the box, 5 cm a step.
    bool exited = false;
    for (int i = 1; i <= 100; ++i) {
        world.SetTransform(walker, {0.05f * static_cast<float>(i), 1, 0}, kIdentity);
        world.Step();
        for (const TriggerEvent& e : world.TriggerExits()) {
            EXPECT_EQ(e.trigger, zone);
            EXPECT_EQ(e.other, walker);
            exited = true;
        }
    }
    EXPECT_TRUE(exited);
    EXPECT_GT(world.GetTransform(box).position.x - boxBefore.x, 0.5f);
}

// A zone that leaves a layer out reports nothing with the colliders on it, whichever side
// leaves it out, and catches up at the next step when the layers or the exclusion change,
// though nothing moved (the bodies asleep after three seconds).
TEST(PhysicsTrigger, ExcludedLayersHaveNoTriggerEvents) {
    PhysicsWorld world;
    ColliderDef zoneDef = Trigger(Sphere({0, 0, 0}, 3.0f));
    zoneDef.triggerExcludeLayers = 1u << 3;
    const ColliderId zone = world.CreateCollider(zoneDef);
    ColliderDef walkerDef = Capsule({1, 0, 0}, 0.5f, 2.0f);
    walkerDef.layer = 3;
    const ColliderId walker = world.CreateCollider(walkerDef);
    const ColliderId plain = world.CreateCollider(Capsule({-1, 0, 0}, 0.5f, 2.0f));

    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, plain}}));
    for (int i = 0; i < 150; ++i)  // asleep
        world.Step();
    EXPECT_EQ(Pairs(world.TriggerStays()), (std::vector<Pair>{{zone, plain}}));

    world.SetTriggerExcludeLayers(zone, 0);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, walker}}));
    world.SetLayer(plain, 3);
    world.SetTriggerExcludeLayers(zone, 1u << 3);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerExits()), (std::vector<Pair>{{zone, walker}, {zone, plain}}));
    world.SetLayer(plain, 0);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, plain}}));
    // The other side leaves the zone's layer out.
    world.SetLayer(zone, 5);
    world.SetTriggerExcludeLayers(zone, 0);
    world.SetTriggerExcludeLayers(plain, 1u << 5);
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerExits()), (std::vector<Pair>{{zone, plain}}));
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, walker}}));
}

// A trigger carried along in small steps (a character's zone) enters and leaves at the very
// step its shape meets and leaves the other, whatever box the broadphase holds it in; and a
// long jump (a teleport) is seen at once.
TEST(PhysicsTrigger, ACarriedTriggerEntersAndExitsAtTheStepItsShapeDoes) {
    PhysicsWorld world;
    const ColliderId zone = world.CreateCollider(Trigger(Sphere({0, 0, 0}, 1.0f)));
    const ColliderId box = world.CreateCollider(Box({5, 0, 0}, {1, 1, 1}, BodyType::Kinematic));
    int enteredAt = -1, exitedAt = -1;
    for (int step = 1; step <= 100; ++step) {
        world.SetTransform(zone, {0.1f * step, 0, 0}, glm::quat(1, 0, 0, 0));
        world.Step();
        if (Pairs(world.TriggerEnters()) == std::vector<Pair>{{zone, box}}) enteredAt = step;
        if (Pairs(world.TriggerExits()) == std::vector<Pair>{{zone, box}}) exitedAt = step;
    }
    // The shapes meet from x = 3.6 (step 36) to x = 6.4 (step 64), as the zone placed at each
    // of those points alone would find.
    EXPECT_EQ(enteredAt, 36);
    EXPECT_EQ(exitedAt, 65);
    world.SetTransform(zone, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    world.Step();
    EXPECT_EQ(Pairs(world.TriggerEnters()), (std::vector<Pair>{{zone, box}}));
}

}  // namespace
