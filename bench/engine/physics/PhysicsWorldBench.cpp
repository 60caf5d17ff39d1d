// One physics step of a busy level: coins thrown by machines land in trigger zones while
// characters walk through them. The same scripted scene runs on our PhysicsWorld (trigger
// events included) and on a bare Bullet world that steps the same bodies, with the zones as
// btPairCachingGhostObject and nobody reading them.
//
// Scenes (each benchmark iteration is one 0.02 s step, after a warm-up):
//   Landed   coins thrown over 10 s of warm-up, then one coin thrown every fifth step: most
//            coins lie asleep in zones, a few dozen are flying or rolling.
//   InFlight every coin tossed up again every 1.6 s, back at the height it left from, so
//            all are airborne all the time; the lowest arcs cross the zones.
// Bare setups:
//   Typical  Bullet as usually set up: ghosts are active objects, so the step narrow-phases
//            every ghost pair (contact points nobody reads), and every box is refreshed.
//   Lean     ghosts flagged static and only moving boxes refreshed, as our world does.
//   AabbOnly Lean, and the dispatcher skips ghost pairs altogether: ghosts cost only their
//            broadphase pair caches. The cheapest step Bullet can do with these bodies.

#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "Engine/PhysicsWorld.h"

namespace {

using Engine::BodyType;
using Engine::ColliderDef;
using Engine::ColliderId;
using Engine::ColliderShape;
using Engine::PhysicsWorld;

// Both worlds advance by this one constant, so a step covers the same simulated time whichever
// world runs it.
constexpr float kStep = PhysicsWorld::kFixedStep;
constexpr float kCoinRadius = 0.15f;
constexpr float kCoinMass = 0.1f;
constexpr float kCoinRolling = 0.05f;
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.8f;  // end to end
const glm::vec3 kZoneSize(4, 2, 4);
const glm::vec3 kGroundSize(120, 1, 70);

// Small deterministic generator so both worlds get the same script.
class Rng {
public:
    // A seed of zero would stick: every shift and xor of zero is zero, so Range would return lo
    // each time.
    explicit Rng(uint64_t seed) : m_state(seed) {}
    // Advances a 64-bit xorshift state by one draw, then uses its top 24 bits. A float holds any
    // 24-bit integer exactly, so dividing by 16777216 gives a fraction from 0 up to but not
    // including 1, which is scaled onto lo..hi. Each call shifts all later draws, so adding or
    // reordering calls changes the whole script.
    float Range(float lo, float hi) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return lo + (hi - lo) * static_cast<float>(m_state >> 40) / static_cast<float>(1 << 24);
    }

private:
    uint64_t m_state;
};

// ---- Our world ------------------------------------------------------------------------------

class OurWorld {
public:
    void AddGround() {
        ColliderDef def;
        def.boxSize = kGroundSize;
        def.position = {0, -0.5f, 0};
        m_world.CreateCollider(def);
    }
    void AddZone(glm::vec3 position) {
        ColliderDef def;
        def.boxSize = kZoneSize;
        def.isTrigger = true;
        def.position = position;
        m_world.CreateCollider(def);
    }
    void AddCapsule(glm::vec3 position) {
        ColliderDef def;
        def.shape = ColliderShape::Capsule;
        def.radius = kCapsuleRadius;
        def.height = kCapsuleHeight;
        def.body = BodyType::Kinematic;
        def.position = position;
        m_capsules.push_back(m_world.CreateCollider(def));
    }
    void AddCoin(glm::vec3 position) {
        ColliderDef def;
        def.shape = ColliderShape::Sphere;
        def.radius = kCoinRadius;
        def.body = BodyType::Dynamic;
        def.mass = kCoinMass;
        def.rollingFriction = kCoinRolling;
        def.position = position;
        // The position in this vector is the coin index that Throw and Toss take, so coins must be
        // added in index order.
        m_coins.push_back(m_world.CreateCollider(def));
    }
    // Restarts a landed coin completely: position, orientation, linear velocity and spin are all
    // replaced, so nothing of its earlier flight carries over.
    void Throw(int coin, glm::vec3 position, glm::vec3 velocity, glm::vec3 spin) {
        const ColliderId id = m_coins[coin];
        m_world.SetTransform(id, position, glm::quat(1, 0, 0, 0));
        m_world.SetVelocity(id, velocity);
        m_world.SetAngularVelocity(id, spin);
    }
    // Changes only the linear velocity; position and spin carry on from where the coin is.
    void Toss(int coin, glm::vec3 velocity) { m_world.SetVelocity(m_coins[coin], velocity); }
    void MoveCapsule(int capsule, glm::vec3 position) {
        m_world.SetTransform(m_capsules[capsule], position, glm::quat(1, 0, 0, 0));
    }
    // Reads the three trigger lists after every step and adds their sizes to a running total. The
    // total includes warm-up steps, so callers need the difference between two readings.
    void Step() {
        m_world.Step(kStep);
        m_events += m_world.TriggerEnters().size() + m_world.TriggerStays().size() +
                    m_world.TriggerExits().size();
    }
    int AwakeCoins() const {
        int awake = 0;
        for (ColliderId id : m_coins)
            awake += !m_world.IsSleeping(id);
        return awake;
    }
    double Events() const { return static_cast<double>(m_events); }

private:
    PhysicsWorld m_world;
    std::vector<ColliderId> m_coins;
    std::vector<ColliderId> m_capsules;
    size_t m_events = 0;
};

// ---- Bare Bullet -----------------------------------------------------------------------------

enum class Bare { Typical, Lean, AabbOnly };

// Rejects a pair before any narrow-phase work when either object has no contact response, which
// here means the zones. The broadphase still finds these overlaps, so the ghosts' pair caches are
// still maintained.
class GhostSkippingDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Offers the same methods as OurWorld, so Level can drive either one without knowing which. The
// setup is a template parameter, so the dispatcher type and the flag choices are fixed at compile
// time.
template <Bare kSetup>
class BareWorld {
    static constexpr bool kLean = kSetup != Bare::Typical;
    using Dispatcher = std::conditional_t<kSetup == Bare::AabbOnly, GhostSkippingDispatcher,
                                          btCollisionDispatcher>;

public:
    BareWorld() {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        // A btPairCachingGhostObject learns of its overlaps through this callback. Without it the
        // ghosts' pair caches would stay empty and their cost would be missing from the
        // measurement. It is installed before any zone is added.
        m_world.getPairCache()->setInternalGhostPairCallback(&m_ghostCallback);
        if (kLean) m_world.setForceUpdateAllAabbs(false);
    }
    // Members are destroyed in reverse order, so the bodies, ghosts, shapes and ghost callback all
    // go before m_world. Everything must therefore leave the world here, while it is all still
    // alive, or the world's own destructor would touch freed objects.
    ~BareWorld() {
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
        for (auto& ghost : m_ghosts)
            m_world.removeCollisionObject(ghost.get());
    }
    void AddGround() {
        // btBoxShape takes half extents. The box is 1 m thick and centred at -0.5, which puts its
        // top at y = 0. Zero mass makes the body static.
        auto* body = MakeBody(new btBoxShape(ToBt(kGroundSize * 0.5f)), 0, {0, -0.5f, 0});
        // Bullet pairs two objects only if each one's mask accepts the other's group. The ground
        // accepts the default group, which is the coins, so it never pairs with zones or capsules.
        m_world.addRigidBody(body, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::DefaultFilter);
    }
    void AddZone(glm::vec3 position) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(&m_zoneShape);
        ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
        // setCollisionFlags replaces the whole set, so the static flag that a new Bullet collision
        // object starts with is lost in Typical unless it is added back as below.
        int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (kLean) flags |= btCollisionObject::CF_STATIC_OBJECT;
        ghost->setCollisionFlags(flags);
        // The mask accepts coins and capsules but not other zones or the ground. The transform is
        // set earlier because adding the object creates its broadphase box from it.
        m_world.addCollisionObject(
            ghost.get(), btBroadphaseProxy::SensorTrigger,
            btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter);
        m_ghosts.push_back(std::move(ghost));
    }
    void AddCapsule(glm::vec3 position) {
        btRigidBody* body = MakeBody(nullptr, 0, position, &m_capsuleShape);
        // A body built with zero mass starts out static, so that flag is cleared as the kinematic
        // one is set. This happens before addRigidBody, which treats static bodies differently
        // from the rest.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps the capsule active for good. With forced box updates off, a capsule that fell
        // asleep would no longer have its broadphase box refreshed as it walks.
        body->setActivationState(DISABLE_DEACTIVATION);
        // Capsules pair with coins and zones, but not with each other or the ground, since neither
        // of those groups is in the mask.
        m_world.addRigidBody(body, btBroadphaseProxy::KinematicFilter,
                             btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger);
        m_capsules.push_back(body);
    }
    void AddCoin(glm::vec3 position) {
        btRigidBody* body = MakeBody(nullptr, kCoinMass, position, &m_coinShape);
        body->setRollingFriction(kCoinRolling);
        body->setSpinningFriction(kCoinRolling);
        m_world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        m_coins.push_back(body);
    }
    void Throw(int coin, glm::vec3 position, glm::vec3 velocity, glm::vec3 spin) {
        btRigidBody* body = m_coins[coin];
        const btTransform transform(btQuaternion::getIdentity(), ToBt(position));
        body->setWorldTransform(transform);
        // The interpolation transform is a separate copy inside Bullet; left alone, it would still
        // hold the place where the coin landed.
        body->setInterpolationWorldTransform(transform);
        body->setLinearVelocity(ToBt(velocity));
        body->setAngularVelocity(ToBt(spin));
        // Setting a velocity does not wake a sleeping body, and most thrown coins have been lying
        // asleep.
        body->activate(true);
        // Moves the broadphase box to the machine at once instead of leaving it at the old resting
        // place.
        m_world.updateSingleAabb(body);
    }
    void Toss(int coin, glm::vec3 velocity) {
        m_coins[coin]->setLinearVelocity(ToBt(velocity));
        m_coins[coin]->activate(true);
    }
    // Bullet derives a kinematic body's velocity from the difference between these two transforms.
    // With both set to the same value the capsule changes place with a velocity of zero.
    void MoveCapsule(int capsule, glm::vec3 position) {
        btRigidBody* body = m_capsules[capsule];
        const btTransform transform(btQuaternion::getIdentity(), ToBt(position));
        body->setWorldTransform(transform);
        body->setInterpolationWorldTransform(transform);
    }
    // Zero as the maximum number of substeps makes Bullet take exactly one step of the given
    // length, with no time accumulated or interpolated between calls.
    void Step() { m_world.stepSimulation(kStep, 0, kStep); }
    // isActive stays true for a body that is ready to sleep but whose island has not been put to
    // sleep yet, so such coins still count as awake.
    int AwakeCoins() const {
        int awake = 0;
        for (const btRigidBody* body : m_coins)
            awake += body->isActive();
        return awake;
    }
    double Events() const { return 0.0; }

private:
    static btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }

    // Needs either owned or shared; owned wins if both are given, and the world then keeps and
    // frees that shape. The returned pointer stays valid as m_bodies grows, because only the
    // unique_ptrs move. The caller must add the body to the world itself, after adjusting its
    // flags.
    btRigidBody* MakeBody(btCollisionShape* owned, float mass, glm::vec3 position,
                          btCollisionShape* shared = nullptr) {
        btCollisionShape* shape = shared;
        if (owned) {
            m_shapes.emplace_back(owned);
            shape = owned;
        }
        btVector3 inertia(0, 0, 0);
        // Zero-mass bodies keep zero inertia, so they cannot be turned by contacts.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        // There is no motion state, so Bullet takes the starting pose from m_startWorldTransform
        // and later poses are written straight to the body.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(position));
        info.m_angularDamping = 0.05f;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        return m_bodies.back().get();
    }

    // The world keeps pointers to the configuration, dispatcher, broadphase and solver, so these
    // are declared first and outlive it.
    btDefaultCollisionConfiguration m_config;
    Dispatcher m_dispatcher{&m_config};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_config};
    btGhostPairCallback m_ghostCallback;
    btBoxShape m_zoneShape{ToBt(kZoneSize * 0.5f)};
    // Bullet's capsule height covers only the part between the two sphere centres: 1.8 - 2 * 0.4 =
    // 1.0 m, for a total of 1.8 m.
    btCapsuleShape m_capsuleShape{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
    btSphereShape m_coinShape{kCoinRadius};
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> m_ghosts;
    std::vector<btRigidBody*> m_coins;
    std::vector<btRigidBody*> m_capsules;
};

// ---- The scripted level ----------------------------------------------------------------------

enum class Mode { Landed, InFlight };

constexpr int kZonesX = 20;
constexpr int kZonesZ = 10;
// Zones are 4 m wide, so a 5 m spacing leaves 1 m gaps, and coins and capsules keep entering and
// leaving.
constexpr float kZoneSpacing = 5.0f;
constexpr int kCapsules = 50;
constexpr int kMachines = 20;
constexpr int kThrowEverySteps = 5;  // Landed: one coin every 0.1 s
constexpr int kTossEverySteps = 80;  // InFlight: everybody up again every 1.6 s
// Up, m/s: a coin is back at the height it was tossed from after one toss period.
constexpr float kTossSpeed = 9.81f * kTossEverySteps * kStep * 0.5f;

// Owns the world and the only random generator, so the script depends on the draws made here and
// not on the world being driven.
template <class World>
class Level {
public:
    Level(int coins, Mode mode) : m_mode(mode), m_coinCount(coins), m_rng(12345) {
        m_world.AddGround();
        for (int x = 0; x < kZonesX; ++x) {
            for (int z = 0; z < kZonesZ; ++z) {
                // Centres the grid on the origin: x runs from -47.5 to 47.5 and z from -22.5 to
                // 22.5. A height of 1 stands the 2 m tall zones on the ground.
                m_world.AddZone({(x - (kZonesX - 1) * 0.5f) * kZoneSpacing, 1.0f,
                                 (z - (kZonesZ - 1) * 0.5f) * kZoneSpacing});
            }
        }
        const float halfX = kZonesX * kZoneSpacing * 0.5f;
        const float halfZ = kZonesZ * kZoneSpacing * 0.5f;
        for (int i = 0; i < kCapsules; ++i) {
            Walk walk;
            // The margin of 8 exceeds the largest walking radius of 7, so each circle stays inside
            // the 100 by 50 m zone area.
            walk.centre = {m_rng.Range(-halfX + 8, halfX - 8), m_rng.Range(-halfZ + 8, halfZ - 8)};
            walk.radius = m_rng.Range(2.0f, 7.0f);
            walk.phase = m_rng.Range(0.0f, 6.28f);
            walk.rate = 3.0f / walk.radius;  // 3 m/s along the circle
            m_walks.push_back(walk);
            m_world.AddCapsule(WalkPosition(walk, 0.0));
        }
        for (int i = 0; i < kMachines; ++i) {
            m_machines.push_back(
                {m_rng.Range(-halfX + 5, halfX - 5), 2.0f, m_rng.Range(-halfZ + 5, halfZ - 5)});
        }
        for (int i = 0; i < coins; ++i) {
            // In flight, the lowest arcs pass through the zones (2 m tall).
            const float height =
                mode == Mode::InFlight ? m_rng.Range(0.5f, 8.0f) : m_rng.Range(0.5f, 3.0f);
            m_world.AddCoin(
                {m_rng.Range(-halfX + 1, halfX - 1), height, m_rng.Range(-halfZ + 1, halfZ - 1)});
            if (mode == Mode::InFlight) m_world.Toss(i, TossVelocity());
        }
    }

    // Steps that need setting up before the next timed step, when there are any.
    bool NeedsToss() const { return m_mode == Mode::InFlight && m_step % kTossEverySteps == 0; }

    void TossAll() {
        for (int i = 0; i < m_coinCount; ++i)
            m_world.Toss(i, TossVelocity());
    }

    // Capsules and throws are applied before the world steps, so that step already sees them. The
    // count goes up last, so step 0 uses time 0, the positions where the constructor placed the
    // capsules.
    void Tick() {
        const double time = m_step * static_cast<double>(kStep);
        for (int i = 0; i < kCapsules; ++i)
            m_world.MoveCapsule(i, WalkPosition(m_walks[i], time));
        if (m_mode == Mode::Landed && m_step % kThrowEverySteps == 0) ThrowNext();
        m_world.Step();
        ++m_step;
    }

    World& world() { return m_world; }

private:
    struct Walk {
        glm::vec2 centre;
        float radius;
        float phase;
        float rate;  // rad/s
    };

    static glm::vec3 WalkPosition(const Walk& walk, double time) {
        const float angle = walk.phase + static_cast<float>(time) * walk.rate;
        // Half the capsule's height above y = 0, so its lower end just touches the ground.
        return {walk.centre.x + walk.radius * std::cos(angle), kCapsuleHeight * 0.5f,
                walk.centre.y + walk.radius * std::sin(angle)};
    }

    glm::vec3 TossVelocity() { return {m_rng.Range(-1, 1), kTossSpeed, m_rng.Range(-1, 1)}; }

    // As machines throw: direction (a, 2, b), 8 to 10 m/s, a random spin.
    void ThrowNext() {
        const glm::vec3 from = m_machines[m_nextCoin % kMachines];
        // With 2 as the upward part and at most 1 on each side axis, the throw is never flatter
        // than about 55 degrees.
        const glm::vec3 direction =
            glm::normalize(glm::vec3(m_rng.Range(-1, 1), 2.0f, m_rng.Range(-1, 1)));
        const glm::vec3 velocity = direction * m_rng.Range(8.0f, 10.0f);
        const glm::vec3 spin(m_rng.Range(-10, 10), m_rng.Range(-10, 10), m_rng.Range(-10, 10));
        m_world.Throw(m_nextCoin, from, velocity, spin);
        // Coins are thrown in turn and reused after the last one. A coin's machine follows from
        // its index, for example coin 25 from machine 5.
        m_nextCoin = (m_nextCoin + 1) % m_coinCount;
    }

    World m_world;
    Mode m_mode;
    int m_coinCount;
    Rng m_rng;
    std::vector<Walk> m_walks;
    std::vector<glm::vec3> m_machines;
    int m_step = 0;
    int m_nextCoin = 0;
};

template <class World>
void BM_Step(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    const Mode mode = state.range(1) == 0 ? Mode::Landed : Mode::InFlight;
    // At one throw every five steps, the 500 Landed steps make 100 throws. The 20 InFlight steps
    // end well before the next toss at step 80.
    const int warmup = mode == Mode::Landed ? 500 : 20;  // 10 s, 0.4 s
    Level<World> level(coins, mode);
    for (int i = 0; i < warmup; ++i) {
        if (level.NeedsToss()) level.TossAll();
        level.Tick();
    }
    const double eventsBefore = level.world().Events();
    double awake = 0;
    int samples = 0;
    int64_t step = 0;
    for (auto _ : state) {
        if (level.NeedsToss()) {
            // Tossing is part of the script and not of the physics step, so it runs with the clock
            // stopped.
            state.PauseTiming();
            level.TossAll();
            state.ResumeTiming();
        }
        level.Tick();
        // Over 1500 iterations this takes 30 samples. Counting walks over all coins, so it is also
        // kept out of the timing.
        if (++step % 50 == 0) {
            state.PauseTiming();
            awake += level.world().AwakeCoins();
            ++samples;
            state.ResumeTiming();
        }
    }
    const double steps = static_cast<double>(state.iterations());
    // A run shorter than 50 steps takes no sample and reports 0 instead of dividing by zero.
    state.counters["awakeCoins"] = samples ? awake / samples : 0.0;
    // Subtracting the earlier reading leaves out the warm-up events. The bare worlds report 0
    // because they read no events.
    state.counters["eventsPerStep"] = (level.world().Events() - eventsBefore) / steps;
}

void LevelArgs(benchmark::internal::Benchmark* b) {
    // A fixed count makes every setup time the same stretch of the script. Otherwise the library
    // would choose the count from the speed, and a faster world would run further into the scene.
    // In Landed, 1500 steps throw each of the 300 coins once.
    b->ArgNames({"coins", "inFlight"})->Unit(benchmark::kMicrosecond)->Iterations(1500);
}

// The arguments are coin count and scene, with 0 for Landed and 1 for InFlight. All four
// registrations use the same list so their rows can be compared directly.
BENCHMARK_TEMPLATE(BM_Step, OurWorld)
    ->Apply(LevelArgs)
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({2000, 1});
BENCHMARK_TEMPLATE(BM_Step, BareWorld<Bare::Typical>)
    ->Apply(LevelArgs)
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({2000, 1});
BENCHMARK_TEMPLATE(BM_Step, BareWorld<Bare::Lean>)
    ->Apply(LevelArgs)
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({2000, 1});
BENCHMARK_TEMPLATE(BM_Step, BareWorld<Bare::AabbOnly>)
    ->Apply(LevelArgs)
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({2000, 1});

}  // namespace

BENCHMARK_MAIN();
