// The whole physics layer the game runs, against bare Bullet doing the same work.
//
// Our side is a scene: the ground, 200 trigger zones, 50 walkers and the coins are game
// objects with collider and rigid-body components; the walkers' transforms are moved by the
// game before every step, coins are thrown by setting their transform and velocity, and every
// trigger enter, stay and exit reaches a counting component on both objects. One iteration is
// one fixed step of the scene's physics system: transforms synced into Bullet, the step, the
// trigger pass, poses copied back to the coins' transforms, callbacks dispatched.
//
// The bare side is what a program on Bullet alone would write for the same job: the same
// shapes, bodies and moves; zones as static btPairCachingGhostObject, their contacts read from
// Bullet's own manifolds after the step (points with a negative distance), the pairs diffed
// against the last step into enters, stays and exits, and each event delivered through a
// virtual call to a listener of both sides; poses of awake coins copied into an array of
// transforms, walkers moved from one. Nothing is skipped because nobody reads it.
//
// Scenes: Landed (one coin thrown every fifth step, most lie asleep in zones) and InFlight
// (every coin tossed up again every 1.6 s). Counters: trigger events per step (both sides
// find the same contacts to within shape tolerances) and heap allocations per step.
// WorldOnly drives our physics world without the scene, doing the game's side by hand: its
// gap to SceneWorld is what the component layer itself costs. BareSameWork is the bare side
// doing the engine's own work by hand: trigger pairs kept from the narrowphase by the
// dispatcher, the broadphase's pairs tested in closed form; the engine is measured against it.

#include "AllocationCounter.h"
#include "Engine/Collider.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Level draws one seeded script of moves and plays it into whichever world it is instantiated
// with; the worlds share no base class, only member functions of the same names. Coins and walkers
// are known by the order in which they were added, and later moves use those indices. Each Tick
// passes its moves to the world and steps it once, and the world turns zone contacts into calls
// that bump counters, which Events sums. BM_PhysicsLayer warms a level up and reports differences
// taken across the timed ticks. Level alone draws random numbers, never from a world's results, so
// every world gets the same script.
constexpr float kStep = Engine::PhysicsWorld::kFixedStep;
constexpr float kCoinRadius = 0.15f;
constexpr float kCoinMass = 0.1f;
constexpr float kCoinRolling = 0.1f;  // what the physics system gives every rigid body
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.8f;  // end to end
const glm::vec3 kZoneSize(4, 2, 4);
const glm::vec3 kGroundSize(120, 1, 70);

// A xorshift generator. A state of 0 would stay 0 for ever, so the seed must not be 0. Each Range
// call advances the state once, so adding, removing or reordering a draw changes everything drawn
// after it.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    float Range(float lo, float hi) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        // The top 24 bits over 2^24 give a fraction from 0 up to but not including 1. A float's
        // significand holds 24 bits, so the conversion is exact. With lo -10 and hi 10, a fraction
        // of 0.75 gives 5.
        return lo + (hi - lo) * static_cast<float>(m_state >> 40) / static_cast<float>(1 << 24);
    }

private:
    uint64_t m_state;
};

// ---- The component layer ---------------------------------------------------------------------

// Counts the trigger callbacks of its object, as a game component would react to them.
struct ContactCounter : Engine::Component {
    long long events = 0;
    void OnTriggerEnter(Engine::Collider&) override { ++events; }
    void OnTriggerStay(Engine::Collider&) override { ++events; }
    void OnTriggerExit(Engine::Collider&) override { ++events; }
};

// The scene owns every object and component; the vectors here hold plain pointers to them, which
// stay usable because nothing in this class destroys an object. The coin and walker indices taken
// by the move functions are positions in m_coins and m_capsules and are not range-checked.
class SceneWorld {
public:
    SceneWorld() {
        Engine::Time::Reset();
        m_physics = &m_scene.AddSystem<Engine::PhysicsSystem>();
    }

    void AddGround() {
        Engine::GameObject* go = Inactive("Ground", {0, -0.5f, 0});
        go->AddComponent<Engine::BoxCollider>()->m_size = kGroundSize;
        go->SetActive(true);
    }
    void AddZone(glm::vec3 position) {
        Engine::GameObject* go = Inactive("Zone", position);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->m_size = kZoneSize;
        box->m_isTrigger = true;
        m_counters.push_back(go->AddComponent<ContactCounter>());
        go->SetActive(true);
    }
    void AddCapsule(glm::vec3 position) {
        Engine::GameObject* go = Inactive("Walker", position);
        go->AddComponent<Engine::Rigidbody>()->m_isKinematic = true;
        auto* capsule = go->AddComponent<Engine::CapsuleCollider>();
        capsule->m_radius = kCapsuleRadius;
        capsule->m_height = kCapsuleHeight;
        m_counters.push_back(go->AddComponent<ContactCounter>());
        go->SetActive(true);
        m_capsules.push_back(&go->transform());
    }
    void AddCoin(glm::vec3 position) {
        Engine::GameObject* go = Inactive("Coin", position);
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        rb->m_mass = kCoinMass;
        go->AddComponent<Engine::SphereCollider>()->m_radius = kCoinRadius;
        m_counters.push_back(go->AddComponent<ContactCounter>());
        go->SetActive(true);
        m_coins.push_back(rb);
    }
    void Throw(int coin, glm::vec3 position, glm::vec3 velocity, glm::vec3 spin) {
        Engine::Rigidbody* rb = m_coins[coin];
        rb->transform().SetPosition(position);
        rb->transform().SetRotation(glm::quat(1, 0, 0, 0));
        rb->SetVelocity(velocity);
        rb->SetAngularVelocity(spin);
    }
    void Toss(int coin, glm::vec3 velocity) { m_coins[coin]->SetVelocity(velocity); }
    void MoveCapsule(int capsule, glm::vec3 position) {
        m_capsules[capsule]->SetPosition(position);
    }
    // Calls the physics system directly instead of running a whole scene frame, so one call is
    // exactly one fixed step and no other per-frame work gets into the measurement.
    void Step() { m_physics->OnFixedStep(kStep); }

    // Each event reaches both objects; the bare side counts the same way.
    double Events() const {
        long long n = 0;
        for (const ContactCounter* c : m_counters)
            n += c->events;
        return static_cast<double>(n);
    }
    int AwakeCoins() const {
        int awake = 0;
        for (const Engine::Rigidbody* rb : m_coins)
            awake += !rb->IsSleeping();
        return awake;
    }

private:
    // Objects are built switched off, and each caller activates its object only after the
    // components are added and their sizes, mass and trigger flag are set. The object thus becomes
    // active fully configured, at its starting position.
    Engine::GameObject* Inactive(const char* name, glm::vec3 position) {
        Engine::GameObject* go = m_scene.CreateGameObject(name);
        go->SetActive(false);
        go->transform().SetPosition(position);
        return go;
    }

    Engine::Scene m_scene;
    Engine::PhysicsSystem* m_physics = nullptr;
    std::vector<ContactCounter*> m_counters;
    std::vector<Engine::Transform*> m_capsules;
    std::vector<Engine::Rigidbody*> m_coins;
};

// ---- Bare Bullet -----------------------------------------------------------------------------

// What the program behind the bare world calls for each contact event.
struct Listener {
    virtual ~Listener() = default;
    virtual void OnEnter(int other) = 0;
    virtual void OnStay(int other) = 0;
    virtual void OnExit(int other) = 0;
};

struct CountingListener final : Listener {
    long long events = 0;
    void OnEnter(int) override { ++events; }
    void OnStay(int) override { ++events; }
    void OnExit(int) override { ++events; }
};

struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

// A dispatcher that hands no pair with a trigger (an object without contact response) to the
// narrowphase: the same work as the engine's.
class SkipTriggersDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// kSameWork false: the zones are ghost objects, their contacts read from Bullet's manifolds
// (what a program on Bullet alone would write first). true: the work the engine does, by hand
// on Bullet: the zones plain objects whose pairs the dispatcher keeps from the narrowphase, each
// pair of the broadphase's list tested in closed form (a zone is an upright box, a coin a
// sphere, a walker an upright capsule).
template <bool kSameWork>
class BareWorldOf {
public:
    BareWorldOf() {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        if constexpr (!kSameWork)
            m_world.getPairCache()->setInternalGhostPairCallback(&m_ghostCallback);
        m_world.setForceUpdateAllAabbs(false);
    }
    ~BareWorldOf() {
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
        for (auto& ghost : m_ghosts)
            m_world.removeCollisionObject(ghost.get());
    }
    void AddGround() {
        auto* body = MakeBody(&m_groundShape, 0, {0, -0.5f, 0});
        m_world.addRigidBody(body, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::DefaultFilter);
    }
    void AddZone(glm::vec3 position) {
        auto ghost = std::make_unique<Zone>();
        ghost->setCollisionShape(&m_zoneShape);
        ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
        ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
        ghost->setUserIndex(NewListener());
        ghost->setUserIndex2(kZoneTag);
        m_world.addCollisionObject(
            ghost.get(), btBroadphaseProxy::SensorTrigger,
            btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter);
        m_ghosts.push_back(std::move(ghost));
    }
    void AddCapsule(glm::vec3 position) {
        btRigidBody* body = MakeBody(&m_capsuleShape, 0, position);
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setUserIndex(NewListener());
        m_world.addRigidBody(body, btBroadphaseProxy::KinematicFilter,
                             btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger);
        m_capsules.push_back(body);
        m_capsulePoses.push_back({position, glm::quat(1, 0, 0, 0)});
    }
    void AddCoin(glm::vec3 position) {
        btRigidBody* body = MakeBody(&m_coinShape, kCoinMass, position);
        body->setRollingFriction(kCoinRolling);
        body->setSpinningFriction(kCoinRolling);
        body->setUserIndex(NewListener());
        m_world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        m_coins.push_back(body);
        m_coinPoses.push_back({position, glm::quat(1, 0, 0, 0)});
    }
    void Throw(int coin, glm::vec3 position, glm::vec3 velocity, glm::vec3 spin) {
        m_coinPoses[coin] = {position, glm::quat(1, 0, 0, 0)};
        btRigidBody* body = m_coins[coin];
        const btTransform transform(btQuaternion::getIdentity(), ToBt(position));
        body->setWorldTransform(transform);
        body->setInterpolationWorldTransform(transform);
        body->setLinearVelocity(ToBt(velocity));
        body->setAngularVelocity(ToBt(spin));
        body->activate(true);
        m_world.updateSingleAabb(body);
    }
    void Toss(int coin, glm::vec3 velocity) {
        m_coins[coin]->setLinearVelocity(ToBt(velocity));
        m_coins[coin]->activate(true);
    }
    void MoveCapsule(int capsule, glm::vec3 position) {
        m_capsulePoses[capsule].position = position;
    }

    void Step() {
        // The game's transforms into Bullet.
        for (size_t i = 0; i < m_capsules.size(); ++i) {
            const Pose& pose = m_capsulePoses[i];
            const btTransform transform(ToBt(pose.rotation), ToBt(pose.position));
            m_capsules[i]->setWorldTransform(transform);
            m_capsules[i]->setInterpolationWorldTransform(transform);
        }
        // With 0 substeps allowed, Bullet takes one step of exactly the time passed in, with no
        // accumulator and no interpolated remainder. Each Step is thus one simulation step, and
        // the body transforms read below are its direct result.
        m_world.stepSimulation(kStep, 0, kStep);
        // Bullet's poses back into the game's transforms.
        for (size_t i = 0; i < m_coins.size(); ++i) {
            // A sleeping coin has not moved, so its entry keeps the pose last copied while it was
            // awake.
            if (!m_coins[i]->isActive()) continue;
            const btTransform& transform = m_coins[i]->getWorldTransform();
            const btQuaternion q = transform.getRotation();
            const btVector3& p = transform.getOrigin();
            // glm's quaternion constructor takes w first, while Bullet's takes it last; ToBt makes
            // the same swap in the other direction.
            m_coinPoses[i] = {{p.x(), p.y(), p.z()}, glm::quat(q.w(), q.x(), q.y(), q.z())};
        }
        ReadContacts();
    }

    // A coin that touches a zone for three steps and then leaves gives one enter, two stays and
    // one exit. Each is delivered to both sides, so the sum grows by 8. The cast is valid because
    // NewListener creates nothing but CountingListener.
    double Events() const {
        long long n = 0;
        for (const auto& listener : m_listeners)
            n += static_cast<const CountingListener&>(*listener).events;
        return static_cast<double>(n);
    }
    int AwakeCoins() const {
        int awake = 0;
        for (const btRigidBody* body : m_coins)
            awake += body->isActive();
        return awake;
    }

private:
    static btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
    static btQuaternion ToBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }

    int NewListener() {
        m_listeners.push_back(std::make_unique<CountingListener>());
        return static_cast<int>(m_listeners.size()) - 1;
    }

    // The body has no motion state (the null pointer), so its start pose comes from the
    // construction info and Step must copy poses in and out itself. Mass 0 gives a static body
    // with zero inertia; only a positive mass has its inertia computed from the shape. The
    // returned pointer is owned by m_bodies.
    btRigidBody* MakeBody(btCollisionShape* shape, float mass, glm::vec3 position) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(position));
        info.m_angularDamping = 0.05f;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        return m_bodies.back().get();
    }

    static constexpr int kZoneTag = 1;  // user index 2 of a zone
    using Zone = std::conditional_t<kSameWork, btCollisionObject, btPairCachingGhostObject>;
    using Dispatcher = std::conditional_t<kSameWork, SkipTriggersDispatcher, btCollisionDispatcher>;

    // Whether the zone (an upright box) and the other shape overlap, in closed form.
    bool Overlaps(const btCollisionObject& zone, const btCollisionObject& other) const {
        const btVector3 centre = zone.getWorldTransform().getOrigin();
        const btVector3 half = m_zoneShape.getHalfExtentsWithMargin();
        const btVector3 p = other.getWorldTransform().getOrigin();
        float radius = kCoinRadius;
        float halfSegment = 0.f;  // an upright capsule's half axis; 0 for a sphere
        if (other.getCollisionShape() == &m_capsuleShape) {
            radius = kCapsuleRadius;
            halfSegment = kCapsuleHeight * 0.5f - kCapsuleRadius;
        }
        const auto gap = [](float lo, float hi, float a, float b) {  // [lo, hi] to [a, b]
            return b < lo ? lo - b : (a > hi ? a - hi : 0.f);
        };
        const float dx = gap(centre.x() - half.x(), centre.x() + half.x(), p.x(), p.x());
        const float dy = gap(centre.y() - half.y(), centre.y() + half.y(), p.y() - halfSegment,
                             p.y() + halfSegment);
        const float dz = gap(centre.z() - half.z(), centre.z() + half.z(), p.z(), p.z());
        return dx * dx + dy * dy + dz * dz < radius * radius;
    }

    // The zones' touching pairs, diffed against the last step.
    void ReadContacts() {
        m_next.clear();
        if constexpr (kSameWork) {
            const btBroadphasePairArray& candidates =
                m_world.getPairCache()->getOverlappingPairArray();
            for (int i = 0; i < candidates.size(); ++i) {
                const auto* a =
                    static_cast<const btCollisionObject*>(candidates[i].m_pProxy0->m_clientObject);
                const auto* b =
                    static_cast<const btCollisionObject*>(candidates[i].m_pProxy1->m_clientObject);
                const bool zoneA = a->getUserIndex2() == kZoneTag;
                const bool zoneB = b->getUserIndex2() == kZoneTag;
                if (zoneA == zoneB) continue;  // two solid bodies (zones never pair up)
                const btCollisionObject& zone = zoneA ? *a : *b;
                const btCollisionObject& other = zoneA ? *b : *a;
                if (Overlaps(zone, other))
                    m_next.emplace_back(zone.getUserIndex(), other.getUserIndex());
            }
        } else {
            ReadManifolds();
        }
        Diff();
    }

    // The zones' touching pairs from Bullet's manifolds.
    void ReadManifolds() {
        for (const auto& ghost : m_ghosts) {
            const btBroadphasePairArray& candidates =
                ghost->getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < candidates.size(); ++i) {
                const btBroadphasePair* pair = m_world.getPairCache()->findPair(
                    candidates[i].m_pProxy0, candidates[i].m_pProxy1);
                if (!pair || !pair->m_algorithm) continue;
                m_manifolds.resize(0);
                pair->m_algorithm->getAllContactManifolds(m_manifolds);
                bool touching = false;
                for (int m = 0; m < m_manifolds.size() && !touching; ++m) {
                    for (int c = 0; c < m_manifolds[m]->getNumContacts(); ++c) {
                        if (m_manifolds[m]->getContactPoint(c).getDistance() < 0) {
                            touching = true;
                            break;
                        }
                    }
                }
                if (!touching) continue;
                const auto* a =
                    static_cast<const btCollisionObject*>(candidates[i].m_pProxy0->m_clientObject);
                const auto* b =
                    static_cast<const btCollisionObject*>(candidates[i].m_pProxy1->m_clientObject);
                const btCollisionObject* other = a == ghost.get() ? b : a;
                m_next.emplace_back(ghost->getUserIndex(), other->getUserIndex());
            }
        }
    }

    void Diff() {
        std::sort(m_next.begin(), m_next.end());
        size_t i = 0;
        size_t j = 0;
        while (i < m_pairs.size() || j < m_next.size()) {
            if (j == m_next.size() || (i < m_pairs.size() && m_pairs[i] < m_next[j])) {
                Deliver(m_pairs[i++], &Listener::OnExit);
            } else if (i == m_pairs.size() || m_next[j] < m_pairs[i]) {
                Deliver(m_next[j++], &Listener::OnEnter);
            } else {
                Deliver(m_next[j++], &Listener::OnStay);
                ++i;
            }
        }
        m_pairs.swap(m_next);
    }

    // Calling through a pointer to a virtual member still dispatches virtually, so each event
    // costs two virtual calls. The zone is told the other's index and the other is told the
    // zone's.
    void Deliver(std::pair<int, int> pair, void (Listener::*hook)(int)) {
        (m_listeners[pair.first].get()->*hook)(pair.second);
        (m_listeners[pair.second].get()->*hook)(pair.first);
    }

    btDefaultCollisionConfiguration m_config;
    Dispatcher m_dispatcher{&m_config};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_config};
    btGhostPairCallback m_ghostCallback;
    btBoxShape m_groundShape{ToBt(kGroundSize * 0.5f)};
    btBoxShape m_zoneShape{ToBt(kZoneSize * 0.5f)};
    btCapsuleShape m_capsuleShape{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
    btSphereShape m_coinShape{kCoinRadius};
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<Zone>> m_ghosts;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::vector<btRigidBody*> m_coins;
    std::vector<btRigidBody*> m_capsules;
    std::vector<Pose> m_coinPoses;
    std::vector<Pose> m_capsulePoses;
    btManifoldArray m_manifolds;
    std::vector<std::pair<int, int>> m_pairs;
    std::vector<std::pair<int, int>> m_next;
};

using BareWorld = BareWorldOf<false>;
using BareSameWork = BareWorldOf<true>;

// ---- Our world without the scene ------------------------------------------------------------

// The physics world driven directly, with the same game-side work done by hand: poses in
// arrays, events delivered through virtual calls. The gap to SceneWorld is the scene layer.
class WorldOnly {
public:
    void AddGround() {
        Engine::ColliderDef def;
        def.boxSize = kGroundSize;
        def.position = {0, -0.5f, 0};
        m_world.CreateCollider(def);
    }
    void AddZone(glm::vec3 position) {
        Engine::ColliderDef def;
        def.boxSize = kZoneSize;
        def.isTrigger = true;
        def.position = position;
        def.userData = NewListener();
        m_world.CreateCollider(def);
    }
    void AddCapsule(glm::vec3 position) {
        Engine::ColliderDef def;
        def.shape = Engine::ColliderShape::Capsule;
        def.radius = kCapsuleRadius;
        def.height = kCapsuleHeight;
        def.body = Engine::BodyType::Kinematic;
        def.position = position;
        def.userData = NewListener();
        m_capsules.push_back(m_world.CreateCollider(def));
        m_capsulePoses.push_back({position, glm::quat(1, 0, 0, 0)});
        m_capsuleMoved.push_back(false);
    }
    void AddCoin(glm::vec3 position) {
        Engine::ColliderDef def;
        def.shape = Engine::ColliderShape::Sphere;
        def.radius = kCoinRadius;
        def.body = Engine::BodyType::Dynamic;
        def.mass = kCoinMass;
        def.rollingFriction = kCoinRolling;
        def.position = position;
        def.userData = NewListener();
        m_coins.push_back(m_world.CreateCollider(def));
        m_coinPoses.push_back({position, glm::quat(1, 0, 0, 0)});
    }
    void Throw(int coin, glm::vec3 position, glm::vec3 velocity, glm::vec3 spin) {
        m_coinPoses[coin] = {position, glm::quat(1, 0, 0, 0)};
        m_world.SetTransform(m_coins[coin], position, glm::quat(1, 0, 0, 0));
        m_world.SetVelocity(m_coins[coin], velocity);
        m_world.SetAngularVelocity(m_coins[coin], spin);
    }
    void Toss(int coin, glm::vec3 velocity) { m_world.SetVelocity(m_coins[coin], velocity); }
    void MoveCapsule(int capsule, glm::vec3 position) {
        m_capsulePoses[capsule].position = position;
        m_capsuleMoved[capsule] = true;
    }
    void Step() {
        for (size_t i = 0; i < m_capsules.size(); ++i) {
            // Only walkers moved since the last step are passed on, and the flag is cleared so
            // that each move is sent once. Level moves every walker on every tick, so in this
            // benchmark none is skipped.
            if (!m_capsuleMoved[i]) continue;
            m_capsuleMoved[i] = false;
            m_world.SetTransform(m_capsules[i], m_capsulePoses[i].position,
                                 m_capsulePoses[i].rotation);
        }
        m_world.Step(kStep);
        for (size_t i = 0; i < m_coins.size(); ++i) {
            if (m_world.IsSleeping(m_coins[i])) continue;
            const Engine::PhysicsTransform pose = m_world.GetTransform(m_coins[i]);
            m_coinPoses[i] = {pose.position, pose.rotation};
        }
        // The world has already sorted its contacts into three lists, so no diffing is needed
        // here. The spans own nothing, and they are read at once, before another step is taken.
        Deliver(m_world.TriggerExits(), &Listener::OnExit);
        Deliver(m_world.TriggerEnters(), &Listener::OnEnter);
        Deliver(m_world.TriggerStays(), &Listener::OnStay);
    }
    double Events() const {
        long long n = 0;
        for (const auto& listener : m_listeners)
            n += static_cast<const CountingListener&>(*listener).events;
        return static_cast<double>(n);
    }
    int AwakeCoins() const {
        int awake = 0;
        for (Engine::ColliderId id : m_coins)
            awake += !m_world.IsSleeping(id);
        return awake;
    }

private:
    // The index is stored as the collider's user data and comes back in each trigger event, where
    // Deliver uses it to find the listener. The ground gets none.
    uint64_t NewListener() {
        m_listeners.push_back(std::make_unique<CountingListener>());
        return m_listeners.size() - 1;
    }
    void Deliver(std::span<const Engine::TriggerEvent> events, void (Listener::*hook)(int)) {
        for (const Engine::TriggerEvent& e : events) {
            (m_listeners[e.triggerUserData].get()->*hook)(static_cast<int>(e.otherUserData));
            (m_listeners[e.otherUserData].get()->*hook)(static_cast<int>(e.triggerUserData));
        }
    }

    Engine::PhysicsWorld m_world;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::vector<Engine::ColliderId> m_coins;
    std::vector<Engine::ColliderId> m_capsules;
    std::vector<Pose> m_coinPoses;
    std::vector<Pose> m_capsulePoses;
    std::vector<bool> m_capsuleMoved;
};

// ---- The scripted level ----------------------------------------------------------------------

enum class Mode { Landed, InFlight };

constexpr int kZonesX = 20;
constexpr int kZonesZ = 10;
constexpr float kZoneSpacing = 5.0f;
constexpr int kCapsules = 50;
constexpr int kMachines = 20;
constexpr int kThrowEverySteps = 5;
constexpr int kTossEverySteps = 80;
// A coin thrown up at speed v is back at its starting height after 2v / g seconds, so v = g * t /
// 2 with t the time between tosses. With 80 steps in 1.6 s this gives 9.81 * 1.6 / 2 = 7.85, and a
// coin in free flight is tossed again just as it returns.
constexpr float kTossSpeed = 9.81f * kTossEverySteps * kStep * 0.5f;

template <class World>
class Level {
public:
    // The order of the draws here is part of the script: walkers first, then machines, then coins,
    // where the height is drawn before x and z. The fixed seed repeats the same level for every
    // world and every run.
    Level(int coins, Mode mode) : m_mode(mode), m_coinCount(coins), m_rng(12345) {
        m_world.AddGround();
        for (int x = 0; x < kZonesX; ++x) {
            for (int z = 0; z < kZonesZ; ++z) {
                // Centres the grid on the origin: x runs from (0 - 9.5) * 5 = -47.5 to 47.5 and z
                // from -22.5 to 22.5. Zones 4 wide at a spacing of 5 leave gaps of 1, so walkers
                // keep leaving and entering. At centre height 1 and size 2, a zone stands on the
                // ground, whose top is at 0.
                m_world.AddZone({(x - (kZonesX - 1) * 0.5f) * kZoneSpacing, 1.0f,
                                 (z - (kZonesZ - 1) * 0.5f) * kZoneSpacing});
            }
        }
        const float halfX = kZonesX * kZoneSpacing * 0.5f;
        const float halfZ = kZonesZ * kZoneSpacing * 0.5f;
        for (int i = 0; i < kCapsules; ++i) {
            Walk walk;
            // The margin of 8 exceeds the largest walking radius of 7, so a walker's circle stays
            // within the area covered by the zones.
            walk.centre = {m_rng.Range(-halfX + 8, halfX - 8), m_rng.Range(-halfZ + 8, halfZ - 8)};
            walk.radius = m_rng.Range(2.0f, 7.0f);
            walk.phase = m_rng.Range(0.0f, 6.28f);
            // Angular rate is speed over radius, so every walker moves at 3 units per second
            // whatever its circle: 1.5 radians per second at radius 2, about 0.43 at radius 7.
            walk.rate = 3.0f / walk.radius;
            m_walks.push_back(walk);
            m_world.AddCapsule(WalkPosition(walk, 0.0));
        }
        for (int i = 0; i < kMachines; ++i) {
            m_machines.push_back(
                {m_rng.Range(-halfX + 5, halfX - 5), 2.0f, m_rng.Range(-halfZ + 5, halfZ - 5)});
        }
        for (int i = 0; i < coins; ++i) {
            const float height =
                mode == Mode::InFlight ? m_rng.Range(0.5f, 8.0f) : m_rng.Range(0.5f, 3.0f);
            m_world.AddCoin(
                {m_rng.Range(-halfX + 1, halfX - 1), height, m_rng.Range(-halfZ + 1, halfZ - 1)});
        }
        if (mode == Mode::InFlight) TossAll();
    }

    // The game's moves of one step, then the step.
    void Tick() {
        // The moves come before the step, so their effect is part of the same tick. m_step is
        // raised last, so the very first tick, at step 0, already tosses or throws.
        if (m_mode == Mode::InFlight && m_step % kTossEverySteps == 0) TossAll();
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
        float rate;
    };

    // A walker's position depends on time alone, so no rounding error builds up from step to step.
    // The y of centre holds the world's z, and half the capsule's height puts its lower end on the
    // ground.
    static glm::vec3 WalkPosition(const Walk& walk, double time) {
        const float angle = walk.phase + static_cast<float>(time) * walk.rate;
        return {walk.centre.x + walk.radius * std::cos(angle), kCapsuleHeight * 0.5f,
                walk.centre.y + walk.radius * std::sin(angle)};
    }

    // Only velocities are set; each coin starts from wherever it is, so one that hit something on
    // its way goes up from its new place.
    void TossAll() {
        for (int i = 0; i < m_coinCount; ++i)
            m_world.Toss(i, {m_rng.Range(-1, 1), kTossSpeed, m_rng.Range(-1, 1)});
    }

    // Reuses the coins in turn, so the one taken is always the one thrown longest ago, and machine
    // k throws the coins whose index leaves k when divided by 20. The upward 2 against at most 1
    // sideways on each axis keeps at least 2 / sqrt(6), about 0.82, of the speed vertical. The
    // coin count must not be 0, since the index wraps by it.
    void ThrowNext() {
        const glm::vec3 from = m_machines[m_nextCoin % kMachines];
        const glm::vec3 direction =
            glm::normalize(glm::vec3(m_rng.Range(-1, 1), 2.0f, m_rng.Range(-1, 1)));
        const glm::vec3 velocity = direction * m_rng.Range(8.0f, 10.0f);
        const glm::vec3 spin(m_rng.Range(-10, 10), m_rng.Range(-10, 10), m_rng.Range(-10, 10));
        m_world.Throw(m_nextCoin, from, velocity, spin);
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

// Builds a new level for each run, so no state carries over between worlds or arguments.
template <class World>
void BM_PhysicsLayer(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    const Mode mode = state.range(1) == 0 ? Mode::Landed : Mode::InFlight;
    Level<World> level(coins, mode);
    for (int i = 0; i < 500; ++i)
        level.Tick();  // 10 s: coins landed, lists at their working size
    // Both starting values are read after the warm-up, which leaves out the building of the level
    // and the growth of its lists. The allocation count covers the whole process, including the
    // paused stretches of the loop.
    const double eventsBefore = level.world().Events();
    const long long allocationsBefore = Bench::AllocationCount();
    double awake = 0;
    int samples = 0;
    long long step = 0;
    for (auto _ : state) {
        level.Tick();
        // Counting awake coins visits every coin, so it is done only every 50th step and with the
        // clock stopped; 1500 steps give 30 samples.
        if (++step % 50 == 0) {
            state.PauseTiming();
            awake += level.world().AwakeCoins();
            ++samples;
            state.ResumeTiming();
        }
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] =
        static_cast<double>(Bench::AllocationCount() - allocationsBefore) / steps;
    state.counters["events_per_step"] = (level.world().Events() - eventsBefore) / steps;
    // A run of fewer than 50 steps takes no sample, and the check avoids dividing by zero.
    state.counters["awake_coins"] = samples ? awake / samples : 0.0;
}

// The iteration count is fixed so that every world is timed over the same part of the script,
// steps 500 to 1999. With 300 landed coins and a throw every fifth step, that is 300 throws, one
// for each coin.
void LevelArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"coins", "inFlight"})
        ->Args({300, 0})
        ->Args({300, 1})
        ->Args({1000, 1})
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(1500);
}

BENCHMARK_TEMPLATE(BM_PhysicsLayer, SceneWorld)->Apply(LevelArgs);
BENCHMARK_TEMPLATE(BM_PhysicsLayer, WorldOnly)->Apply(LevelArgs);
BENCHMARK_TEMPLATE(BM_PhysicsLayer, BareWorld)->Apply(LevelArgs);
BENCHMARK_TEMPLATE(BM_PhysicsLayer, BareSameWork)->Apply(LevelArgs);

}  // namespace

BENCHMARK_MAIN();
