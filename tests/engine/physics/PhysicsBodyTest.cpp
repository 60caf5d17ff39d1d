/*
 * Checks how single bodies behave in PhysicsWorld: falling and sleeping, velocity changes, the
 * kinematic, gravity and enabled switches, centre offsets, corrected definitions and layer
 * filtering. Each test builds its own world, so none depends on another. It creates colliders from
 * definitions, keeps the returned ids, steps the world and reads transforms and velocities back
 * through those ids. Several figures rest on the fixed step of 0.02 s and on Bullet's two seconds
 * of rest before sleep. Checks placed straight after a setter, with no step between, show that it
 * acts at once.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "Engine/Log.h"
#include "PhysicsTestDefs.h"

namespace {

using namespace PhysicsTest;

// Ground: a static slab whose top is at y = 0.
ColliderId AddGround(PhysicsWorld& world) {
    // Box takes its centre and full sizes, not half sizes: a height of 1 about y = -0.5 spans -1
    // to 0.
    return world.CreateCollider(Box({0, -0.5f, 0}, {40, 1, 40}));
}

TEST(PhysicsBody, BoxSettlesOnGroundAndFallsAsleep) {
    PhysicsWorld world;
    AddGround(world);
    const ColliderId box = world.CreateCollider(Box({0, 3, 0}, {1, 1, 1}, BodyType::Dynamic));
    // The box falls 2.5 m to touch down, which takes about 0.7 s. At 2 s it has rested for about
    // 1.3 s, too short to sleep; three more seconds are ample.
    StepFor(world, 2.0f);
    EXPECT_NEAR(world.GetTransform(box).position.y, 0.5f, 0.02f);
    EXPECT_NEAR(world.GetTransform(box).position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(world.GetVelocity(box)), 0.0f, 0.05f);
    EXPECT_FALSE(world.IsSleeping(box));
    // Bullet lets a body sleep after two seconds at rest.
    StepFor(world, 3.0f);
    EXPECT_TRUE(world.IsSleeping(box));
    EXPECT_NEAR(world.GetTransform(box).position.y, 0.5f, 0.02f);

    // A sleeping body is not simulated, so the change has to wake it, and does so before any step.
    world.AddVelocityChange(box, {0, 2, 0});
    EXPECT_FALSE(world.IsSleeping(box));
}

TEST(PhysicsBody, ThrownCoinsComeToRestAndSleep) {
    PhysicsWorld world;
    AddGround(world);
    std::vector<ColliderId> coins;
    for (int i = 0; i < 12; ++i) {
        // Centres run from x = -3 to 2.5, 0.5 apart, which leaves 0.2 between spheres 0.3 wide, so
        // none start in contact.
        ColliderDef def = Sphere({0.5f * i - 3.0f, 2.0f, 0}, 0.15f, BodyType::Dynamic);
        // Ordinary friction hardly slows a sphere that rolls without slipping; this is what brings
        // the coins to rest so that they can sleep.
        def.rollingFriction = 0.05f;
        coins.push_back(world.CreateCollider(def));
        // Sideways speeds cycle through -4, 0, 4 along x and -4.5, -1.5, 1.5, 4.5 along z. Cycles
        // of 3 and 4 first repeat after 12, so each coin gets its own combination.
        world.AddVelocityChange(coins.back(), {4.0f * ((i % 3) - 1), 6, 3.0f * ((i % 4) - 1.5f)});
    }
    // Has to cover a flight of about 1.5 s, the roll to a halt and the two seconds at rest.
    StepFor(world, 8.0f);
    for (ColliderId coin : coins) {
        EXPECT_TRUE(world.IsSleeping(coin));
        EXPECT_NEAR(world.GetTransform(coin).position.y, 0.15f, 0.02f);
    }
}

// One row of the velocity test: a sphere's settings, the change applied to it and the velocity
// expected after the given number of steps.
struct VelocityCase {
    // Also becomes the test's name suffix, so it must be unique and contain only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    bool useGravity;
    float mass;
    glm::vec3 change;
    int steps;
    glm::vec3 expectedVelocity;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VelocityCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const VelocityCase& c, std::ostream* out) {
    *out << c.name;
}

class PhysicsBodyVelocityChange : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(PhysicsBodyVelocityChange, GivesTheExpectedSpeed) {
    const VelocityCase& c = GetParam();
    PhysicsWorld world;
    ColliderDef def = Sphere({0, 10, 0}, 0.25f, BodyType::Dynamic);
    def.useGravity = c.useGravity;
    def.mass = c.mass;
    const ColliderId body = world.CreateCollider(def);
    world.AddVelocityChange(body, c.change);
    // Read before any step: the change shows in the velocity at once, and exactly.
    EXPECT_EQ(world.GetVelocity(body), c.change);
    for (int i = 0; i < c.steps; ++i)
        world.Step();
    const glm::vec3 v = world.GetVelocity(body);
    EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f);
    // Without gravity the speed is constant, so distance is speed x time: 25 steps of 0.02 s at
    // (3, 0, 4) give (1.5, 0, 2). Under gravity the path also depends on how the step integrates,
    // so only velocity is compared.
    if (!c.useGravity) {
        const glm::vec3 moved = world.GetTransform(body).position - glm::vec3(0, 10, 0);
        const glm::vec3 expected = c.change * (c.steps * PhysicsWorld::kFixedStep);
        EXPECT_NEAR(glm::length(moved - expected), 0.0f, 1e-3f);
    }
}

// The first two rows differ only in mass, 1 against 40, and expect the same result: a velocity
// change is not divided by mass as an impulse would be.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBodyVelocityChange,
    ::testing::Values(VelocityCase{"NoGravity", false, 1.0f, {3, 0, 4}, 25, {3, 0, 4}},
                      VelocityCase{"MassDoesNotMatter", false, 40.0f, {3, 0, 4}, 25, {3, 0, 4}},
                      // 10 steps of 0.02 s under gravity take 1.962 m/s off.
                      VelocityCase{"WithGravity", true, 1.0f, {0, 5, 0}, 10, {0, 3.038f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, VelocityChangesAddUpAndSpin) {
    PhysicsWorld world;
    ColliderDef def = Sphere({0, 0, 0}, 0.25f, BodyType::Dynamic);
    def.useGravity = false;
    // Damping would wear the spin down during the step, and 3 could not be expected back within
    // 1e-4.
    def.angularDamping = 0.0f;
    const ColliderId body = world.CreateCollider(def);
    world.AddVelocityChange(body, {1, 0, 0});
    world.AddVelocityChange(body, {1, 2, 0});
    world.AddAngularVelocityChange(body, {0, 3, 0});
    world.Step();
    // The two changes add up: (1, 0, 0) + (1, 2, 0). The setters further down replace the value
    // instead.
    EXPECT_EQ(world.GetVelocity(body), glm::vec3(2, 2, 0));
    EXPECT_NEAR(world.GetAngularVelocity(body).y, 3.0f, 1e-4f);
    world.SetVelocity(body, {0, 0, 0});
    world.SetAngularVelocity(body, {0, 0, 0});
    EXPECT_EQ(world.GetVelocity(body), glm::vec3(0));
    EXPECT_EQ(world.GetAngularVelocity(body), glm::vec3(0));
}

TEST(PhysicsBody, KinematicAndStaticBodiesIgnoreVelocityChanges) {
    PhysicsWorld world;
    const ColliderId kinematic = world.CreateCollider(Sphere({0, 0, 0}, 0.5f, BodyType::Kinematic));
    // With no body type given, Sphere makes a static collider.
    const ColliderId fixed = world.CreateCollider(Sphere({5, 0, 0}, 0.5f));
    for (ColliderId id : {kinematic, fixed})
        world.AddVelocityChange(id, {1, 1, 1});
    // The kinematic switch has no effect on a static body, which must not report itself kinematic
    // afterwards.
    world.SetKinematic(fixed, true);
    EXPECT_FALSE(world.IsKinematic(fixed));
    StepFor(world, 0.5f);
    EXPECT_EQ(world.GetTransform(kinematic).position, glm::vec3(0, 0, 0));
    EXPECT_EQ(world.GetTransform(fixed).position, glm::vec3(5, 0, 0));
    EXPECT_TRUE(world.IsKinematic(kinematic));
    EXPECT_EQ(world.GetVelocity(kinematic), glm::vec3(0));
}

TEST(PhysicsBody, KinematicSwitchHoldsAndReleasesABody) {
    PhysicsWorld world;
    const ColliderId coin = world.CreateCollider(Sphere({0, 10, 0}, 0.2f, BodyType::Dynamic));
    StepFor(world, 0.2f);
    // Kept as the exact height at which the coin must hang once it is kinematic.
    const float fallen = world.GetTransform(coin).position.y;
    EXPECT_LT(fallen, 10.0f);

    world.SetKinematic(coin, true);
    EXPECT_TRUE(world.IsKinematic(coin));
    // Becoming kinematic drops the falling speed at once, before any step.
    EXPECT_EQ(world.GetVelocity(coin), glm::vec3(0));
    StepFor(world, 0.5f);
    EXPECT_EQ(world.GetTransform(coin).position.y, fallen);
    // Moved by its object while kinematic.
    world.SetTransform(coin, {1, 5, 0}, glm::quat(1, 0, 0, 0));
    world.Step();
    EXPECT_EQ(world.GetTransform(coin).position, glm::vec3(1, 5, 0));

    // Released, the coin starts falling from y = 5, where it was put, and not from the height at
    // which it was first held.
    world.SetKinematic(coin, false);
    StepFor(world, 0.2f);
    EXPECT_LT(world.GetTransform(coin).position.y, 5.0f);
    EXPECT_LT(world.GetVelocity(coin).y, 0.0f);
}

TEST(PhysicsBody, GravityCanBeSwitchedOffPerBodyAndChangedForTheWorld) {
    PhysicsWorld world;
    EXPECT_EQ(world.Gravity(), glm::vec3(0, -9.81f, 0));
    const ColliderId floating = world.CreateCollider(Sphere({0, 10, 0}, 0.2f, BodyType::Dynamic));
    const ColliderId falling = world.CreateCollider(Sphere({5, 10, 0}, 0.2f, BodyType::Dynamic));
    world.SetUseGravity(floating, false);
    // Both spheres already exist, so the new gravity has to reach bodies made earlier. It points
    // along x: 2 x 0.5 s gives the falling sphere a speed of 1, and nothing along y.
    world.SetGravity({2, 0, 0});
    StepFor(world, 0.5f);
    EXPECT_EQ(world.GetTransform(floating).position, glm::vec3(0, 10, 0));
    EXPECT_NEAR(world.GetVelocity(falling).x, 1.0f, 1e-3f);
    EXPECT_NEAR(world.GetVelocity(falling).y, 0.0f, 1e-3f);

    // Off while kinematic stays off once dynamic again.
    world.SetKinematic(floating, true);
    // Turning dynamic again must not hand gravity back to a body that had it switched off.
    world.SetKinematic(floating, false);
    StepFor(world, 0.5f);
    EXPECT_EQ(world.GetTransform(floating).position, glm::vec3(0, 10, 0));
    world.SetUseGravity(floating, true);
    StepFor(world, 0.5f);
    EXPECT_GT(world.GetTransform(floating).position.x, 0.0f);
}

TEST(PhysicsBody, RemovingTheGroundWakesWhatRestsOnIt) {
    PhysicsWorld world;
    const ColliderId ground = AddGround(world);
    // Placed with its underside exactly on the ground, so it rests from the start and three
    // seconds are enough for sleep.
    const ColliderId box = world.CreateCollider(Box({0, 0.5f, 0}, {1, 1, 1}, BodyType::Dynamic));
    StepFor(world, 3.0f);
    ASSERT_TRUE(world.IsSleeping(box));
    // A sleeping box would hang in the air if losing its support did not wake it. Half a second of
    // falling is about 1.2 m, which takes its centre from 0.5 to below 0.
    world.SetEnabled(ground, false);
    StepFor(world, 0.5f);
    EXPECT_LT(world.GetTransform(box).position.y, 0.0f);
}

// A disabled body is held where it was (it stays in Bullet's world, out of every pair and
// out of the simulation) and comes back with the velocity it had, its type switched meanwhile.
TEST(PhysicsBody, DisabledBodyHoldsStillBlocksNothingAndComesBackMoving) {
    PhysicsWorld world;
    AddGround(world);
    const ColliderId held = world.CreateCollider(Box({0, 3, 0}, {1, 1, 1}, BodyType::Dynamic));
    world.SetVelocity(held, {1, 0, 0});
    world.SetEnabled(held, false);
    // Starts right above the held box, in the same column: it can reach the ground only by passing
    // through y = 3. The 5.5 m drop takes about 1.1 s.
    const ColliderId faller = world.CreateCollider(Box({0, 6, 0}, {1, 1, 1}, BodyType::Dynamic));
    StepFor(world, 1.5f);
    EXPECT_EQ(world.GetTransform(held).position, glm::vec3(0, 3, 0));
    EXPECT_NEAR(world.GetTransform(faller).position.y, 0.5f, 0.02f);  // fell through it

    // Both switches are made while the body is disabled, and it must still come back as a dynamic
    // one.
    world.SetKinematic(held, true);
    world.SetKinematic(held, false);
    world.SetEnabled(held, true);
    // Set again because turning kinematic has cleared the earlier velocity.
    world.SetVelocity(held, {1, 0, 0});
    StepFor(world, 0.2f);
    EXPECT_GT(world.GetTransform(held).position.x, 0.1f);
    EXPECT_LT(world.GetTransform(held).position.y, 3.0f);  // falling again

    const ColliderId paused = world.CreateCollider(Box({5, 3, 0}, {1, 1, 1}, BodyType::Dynamic));
    // This body is not switched to kinematic, so its velocity must survive being disabled. It is
    // read straight after enabling, with no step between.
    world.SetVelocity(paused, {0, 0, 2});
    world.SetEnabled(paused, false);
    StepFor(world, 0.5f);
    world.SetEnabled(paused, true);
    EXPECT_NEAR(world.GetVelocity(paused).z, 2.0f, 1e-4f);
}

TEST(PhysicsBody, CentreOffsetMovesTheShapeNotTheObject) {
    PhysicsWorld world;
    ColliderDef def = Box({5, 0, 0}, {1, 1, 1});
    def.center = {0, 1, 0};
    const ColliderId id = world.CreateCollider(def);
    // The transform is the object's pose, without the offset. The shape itself is centred at (5,
    // 1, 0), so the ray from above meets its top at 1.5.
    EXPECT_EQ(world.GetTransform(id).position, glm::vec3(5, 0, 0));
    auto hit = world.RaycastClosest({5, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);

    // Turned a quarter about z, the offset points along -x.
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    world.SetTransform(id, {5, 0, 0}, turn);
    const PhysicsTransform transform = world.GetTransform(id);
    EXPECT_NEAR(glm::length(transform.position - glm::vec3(5, 0, 0)), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(glm::abs(glm::dot(transform.rotation, turn)), 1.0f, 1e-5f);
    // The offset (0, 1, 0) has turned to (-1, 0, 0): the box is now centred at (4, 0, 0), and the
    // ray at x = 4 meets its top at 0.5.
    hit = world.RaycastClosest({4, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
}

TEST(PhysicsBody, BadDefinitionsAreCorrectedWithAWarning) {
    // Must exist before the collider is created, since the warnings are logged during that call.
    ScopedLogCapture capture;
    PhysicsWorld world;
    ColliderDef def = Sphere({0, 0, 0}, -1.0f, BodyType::Dynamic);
    def.mass = 0.0f;
    def.layer = 40;
    const ColliderId id = world.CreateCollider(def);
    // Bad values do not make creation fail: each one is replaced and the id returned is valid.
    EXPECT_TRUE(world.IsValid(id));
    EXPECT_EQ(world.GetLayer(id), 0);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning,
                                  "PhysicsWorld: radius must be at least 0.001; using 0.001"));
    EXPECT_TRUE(
        capture->Contains(LogLevel::Warning, "PhysicsWorld: mass must be positive; using 1"));
    EXPECT_TRUE(
        capture->Contains(LogLevel::Warning, "PhysicsWorld: layer 40 is outside 0 to 31; using 0"));
    // A dynamic body still falls.
    StepFor(world, 0.2f);
    EXPECT_LT(world.GetTransform(id).position.y, 0.0f);
}

}  // namespace

// Solids on two layers told not to touch pass through each other, at once for pairs already
// found and back again when told; other layers and triggers are not concerned.
TEST(PhysicsBody, LayersThatDoNotCollidePassThroughEachOther) {
    PhysicsWorld world;
    world.CreateCollider(Box({0, -0.5f, 0}, {20, 1, 20}));
    ColliderDef walkerDef = Box({0, 0.5f, 0}, {1, 1, 1}, BodyType::Kinematic);
    walkerDef.layer = 3;
    const ColliderId walker = world.CreateCollider(walkerDef);
    ColliderDef coinDef = Box({0, 2, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic);
    coinDef.layer = 4;
    const ColliderId coin = world.CreateCollider(coinDef);
    for (int i = 0; i < 120; ++i)
        world.Step();
    // The walker's top is at y = 1 and the coin's half height is 0.25.
    EXPECT_NEAR(world.GetTransform(coin).position.y, 1.25f, 0.05f) << "rests on the walker";

    world.SetLayersCollide(3, 4, false);
    // Asked in the opposite order to the setter: the rule holds for the pair, whichever layer
    // comes first.
    EXPECT_FALSE(world.LayersCollide(4, 3));
    EXPECT_TRUE(world.LayersCollide(4, 4));
    // The coin has lain still on the walker, and a body asleep there would not fall just because
    // its support stopped counting.
    world.WakeUp(coin);
    for (int i = 0; i < 120; ++i)
        world.Step();
    // The coin now lies on the ground inside the walker's box, which spans y from 0 to 1, with no
    // push between them.
    EXPECT_NEAR(world.GetTransform(coin).position.y, 0.25f, 0.05f) << "fell through to the ground";

    // Walked out from under it and back: the walker pushes nothing, and touches again once told.
    world.SetTransform(walker, {3, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    world.Step();
    // Switched back on while the walker stands clear at x = 3, so the next touch comes from its
    // return.
    world.SetLayersCollide(3, 4, true);
    // The walker now spans x from 0 to 1 and the coin from -0.25 to 0.25. The shortest way out is
    // 0.25 towards -x, which leaves the coin near x = -0.25.
    world.SetTransform(walker, {0.5f, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 30; ++i)
        world.Step();
    EXPECT_LT(world.GetTransform(coin).position.x, -0.2f) << "pushed out of the walker";
    world.SetLayersCollide(40, 1, false);  // no such layer: a warning, nothing else
    // An unknown layer reads as colliding, even after the call that tried to switch it off.
    EXPECT_TRUE(world.LayersCollide(40, 1));
}

// A kinematic body walking past a sleeping one, near but not touching, leaves it asleep (its
// broadphase box is wider than it is); walking into it wakes it and pushes it.
TEST(PhysicsBody, AKinematicBodyWakesOnlyWhatItTouches) {
    PhysicsWorld world;
    AddGround(world);
    const ColliderId crate = world.CreateCollider(Box({0, 0.5f, 0}, {1, 1, 1}, BodyType::Dynamic));
    StepFor(world, 3.0f);
    ASSERT_TRUE(world.IsSleeping(crate));
    // Added only once the crate sleeps, and well away from it, so that creating it does not
    // disturb the crate.
    const ColliderId walker =
        world.CreateCollider(Box({-3, 0.5f, 1.6f}, {1, 1, 1}, BodyType::Kinematic));
    for (int i = 0; i <= 60; ++i) {  // from x = -3 to 3, 0.6 apart from the crate's side
        // The walker's near side is at z = 1.1 and the crate's at 0.5, which gives the gap of 0.6
        // all the way past.
        world.SetTransform(walker, {-3 + 0.1f * i, 0.5f, 1.6f}, glm::quat(1, 0, 0, 0));
        world.Step();
    }
    EXPECT_TRUE(world.IsSleeping(crate)) << "woken by a body that never touched it";
    for (int i = 0; i <= 20; ++i) {  // back through it
        // At z = 0.5 the walker covers z from 0 to 1 and so overlaps half the crate's depth as it
        // goes from x = 3 back to -3.
        world.SetTransform(walker, {3 - 0.3f * i, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0));
        world.Step();
    }
    // The way back takes 21 steps, 0.42 s, too short for a crate once woken to fall asleep again.
    EXPECT_FALSE(world.IsSleeping(crate));
    EXPECT_GT(std::abs(world.GetTransform(crate).position.z), 0.2f) << "not pushed";
}
