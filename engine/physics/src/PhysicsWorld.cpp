// The physics world on Bullet.
//
// Index (search for the marker):
//   [SECTION] Conversions and checks
//   [SECTION] Bullet pieces
//   [SECTION] Slots
//   [SECTION] World
//   [SECTION] Colliders
//   [SECTION] Bodies
//   [SECTION] Trigger pass
//   [SECTION] Queries
//
// Rules kept here:
// - Triggers never reach Bullet's contact solver: the dispatcher skips every pair with a
//   trigger during the step, and the trigger pass tests those pairs after the step, on the
//   final poses, with the exact shapes (closed forms for spheres, GJK for the rest).
// - A pair whose two colliders did not move since the last pass keeps its last answer, so
//   sleeping coins in static zones cost a lookup, not a shape test.
// - Once the lists have grown to their working size, a step allocates nothing of ours.

#include "Engine/PhysicsWorld.h"

#include "BulletMemory.h"
#include "Engine/SlotTable.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Log.h"

namespace Engine {

// [SECTION] Conversions and checks

namespace {

constexpr float kMinExtent = 0.001f;        // smallest size or radius, metres
constexpr float kDefaultBoxMargin = 0.04f;  // Bullet's own default
// Units a carried collider's broadphase box reaches beyond it (see MoveCarriedBox).
constexpr float kCarriedBoxMargin = 1.0f;
constexpr float kMaxRayDistance = 1.0e5f;  // an "infinite" ray stops here, metres

bool IsLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

// Broadphase groups: which pairs may ever matter. Solid static and kinematic colliders only
// meet dynamic bodies and triggers; static triggers only meet moving colliders.
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupKinematic = 1 << 1;
constexpr int kGroupStatic = 1 << 2;
constexpr int kGroupTrigger = 1 << 3;
constexpr int kMaskAll = -1;

btVector3 ToBt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A usable rotation: normalised, or identity when there is nothing to normalise.
glm::quat CleanRotation(glm::quat q) {
    if (!IsFinite(q)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const float length = glm::length(q);
    if (!(length > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / length;
}

void Warn(const std::string& message) {
    Log::Warning("PhysicsWorld: " + message);
}

float CleanExtent(float value, const char* what) {
    if (std::isfinite(value) && value >= kMinExtent) return value;
    Warn(std::string(what) + " must be at least 0.001; using 0.001");
    return kMinExtent;
}

float CleanUnit(float value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

float CleanNonNegative(float value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::max(value, 0.0f);
}

// [SECTION] Bullet pieces

// Skips trigger pairs during the step: they need no contact points, and the trigger pass
// tests them afterwards on the poses the step produced.
class TriggerSkippingDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override {
        if (!body0->hasContactResponse() || !body1->hasContactResponse()) return false;
        return btCollisionDispatcher::needsCollision(body0, body1);
    }
    // Bullet hands contact manifolds and collision algorithms out of pools of its own (the
    // heap only once a pool is full): counted here, for the benchmarks.
    btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) override {
        ++handOuts;
        return btCollisionDispatcher::getNewManifold(body0, body1);
    }
    void* allocateCollisionAlgorithm(int size) override {
        ++handOuts;
        return btCollisionDispatcher::allocateCollisionAlgorithm(size);
    }
    std::size_t handOuts = 0;
};

// Kinematic bodies sit in the broadphase in boxes wider than they are (MoveCarriedBox), so a
// pair may be listed while the two are well apart. Such a pair is passed over as if it were
// not listed at all: its collision algorithm (and with it its contact manifold) is let go, so
// that no stale contact acts and no manifold wakes what rests near a character. The boxes
// compared are the exact ones, which the step refreshes for whatever moves.
void CarriedBoxNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info) {
    const btBroadphaseProxy& a = *pair.m_pProxy0;
    const btBroadphaseProxy& b = *pair.m_pProxy1;
    const auto* objectA = static_cast<const btCollisionObject*>(a.m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b.m_clientObject);
    if ((objectA->isKinematicObject() || objectB->isKinematicObject()) &&
        !TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax)) {
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The dynamics world with a parking place: a disabled body leaves the lists that every step
// walks (all objects, moving bodies) but keeps its broadphase proxy, so taking it out and
// putting it back neither frees nor makes anything, and a pool of parked coins costs the step
// nothing. Destroying a parked body works as for any other (Bullet finds it in no list).
class ParkingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void Park(btRigidBody& body) {
        const int index = body.getWorldArrayIndex();
        if (index >= 0 && index < m_collisionObjects.size() && m_collisionObjects[index] == &body) {
            m_collisionObjects.swap(index, m_collisionObjects.size() - 1);
            m_collisionObjects.pop_back();
            if (index < m_collisionObjects.size())
                m_collisionObjects[index]->setWorldArrayIndex(index);
        }
        body.setWorldArrayIndex(-1);
        m_nonStaticRigidBodies.remove(&body);
    }

    // Bullet damps and integrates every moving body ahead of the step, sleeping ones too.
    // A sleeping body has no velocity and its predicted pose is read by nothing before it
    // wakes (the step integrates a woken body afresh), so the sleepers are passed over: coins
    // lying about are most of the bodies.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING)
                continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }

    // The body's flags must already say what it is (static bodies join no moving list).
    void Unpark(btRigidBody& body) {
        if (body.getWorldArrayIndex() >= 0) return;
        body.setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(&body);
        if (!body.isStaticObject()) m_nonStaticRigidBodies.push_back(&body);
    }
};

// Wakes every dynamic body whose box meets the given one (ground removed or moved under it).
struct WakeBodiesCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object->isStaticOrKinematicObject()) object->activate(true);
        return true;
    }
};

}  // namespace

// [SECTION] Slots

namespace {

struct Slot {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btBoxShape> sharpBox;  // boxes: the same box without rounded edges
    std::unique_ptr<btRigidBody> body;
    ColliderShape shapeType = ColliderShape::Box;
    BodyType bodyType = BodyType::Static;  // current type (SetKinematic switches it)
    bool dynamicByDef = false;             // may switch between kinematic and dynamic
    glm::vec3 center{0.0f};
    float mass = 1.0f;
    int layer = 0;
    uint32_t triggerExcludeLayers = 0;  // layers it has no trigger events with
    uint64_t userData = 0;
    bool trigger = false;
    bool enabled = false;
    bool useGravity = true;
    bool dirty = false;  // moved or changed outside a step: its pairs are tested again
    btVector3 pausedVelocity{0, 0, 0};  // kept while disabled
    btVector3 pausedAngularVelocity{0, 0, 0};
};

// One trigger pair, oriented as reported, each id packed as (index, generation) so that the
// order is the ids' order and comparing is cheap.
struct PairKey {
    uint64_t trigger;
    uint64_t other;
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& rhs) const {
        return trigger != rhs.trigger ? trigger < rhs.trigger : other < rhs.other;
    }
};

uint64_t Pack(ColliderId id) {
    return (uint64_t{id.index} << 32) | id.generation;
}
ColliderId Unpack(uint64_t key) {
    return ColliderId{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)};
}

// Bullet's own filter (group and mask), and beside it the layers a trigger leaves out: those
// pairs never enter the broadphase's list, so an attraction zone among characters costs the
// broadphase, the narrowphase and the trigger pass nothing. Solid pairs are left out only
// between layers told not to touch (SetLayersCollide).
class LayerExclusionFilter : public btOverlapFilterCallback {
public:
    explicit LayerExclusionFilter(const SlotTable<Slot, ColliderId>& slots) : m_slots(slots) {
        m_solidLayers.fill(~0u);
    }

    // Layers within 0 to 31 only.
    bool SolidsTouch(int layerA, int layerB) const {
        return (m_solidLayers[static_cast<size_t>(layerA)] >> layerB) & 1u;
    }
    void SetSolidsTouch(int layerA, int layerB, bool touch) {
        auto set = [touch](uint32_t& row, int layer) {
            row = touch ? row | (1u << layer) : row & ~(1u << layer);
        };
        set(m_solidLayers[static_cast<size_t>(layerA)], layerB);
        set(m_solidLayers[static_cast<size_t>(layerB)], layerA);
    }

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const Slot& slotA = SlotOf(*a);
        const Slot& slotB = SlotOf(*b);
        if (!slotA.trigger && !slotB.trigger) return SolidsTouch(slotA.layer, slotB.layer);
        return !(slotA.triggerExcludeLayers & (1u << slotB.layer)) &&
               !(slotB.triggerExcludeLayers & (1u << slotA.layer));
    }

private:
    const Slot& SlotOf(const btBroadphaseProxy& proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        return m_slots.At(static_cast<uint32_t>(object->getUserIndex()));
    }

    const SlotTable<Slot, ColliderId>& m_slots;
    std::array<uint32_t, kLayerCount> m_solidLayers;  // bit b of row a: layers a and b touch
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    TriggerSkippingDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    ParkingWorld world{&dispatcher, &broadphase, &solver, &config};
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    SlotTable<Slot, ColliderId> slots;  // a body's user index is its slot index
    LayerExclusionFilter exclusionFilter{slots};
    std::vector<uint32_t> dirtySlots;

    std::vector<PairKey> pairs;      // overlapping after the last step, sorted
    std::vector<PairKey> nextPairs;  // built by the trigger pass
    // The trigger pass's working lists: which of `pairs` still overlap (and the broadphase
    // pair each is), and the pairs that are new this step.
    std::vector<btBroadphasePair*> keptPairs;
    struct Entered {
        PairKey key;
        btBroadphasePair* pair;
        bool operator<(const Entered& rhs) const { return key < rhs.key; }
    };
    std::vector<Entered> entered;
    uint32_t triggerPass = 0;  // counts the passes; a pair's tag names the pass that wrote it
    std::vector<TriggerEvent> enters, stays, exits;

    Impl() {
        world.setGravity(ToBt(gravity));
        // Static colliders move only through SetTransform, which updates their box itself.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&exclusionFilter);
        dispatcher.setNearCallback(&CarriedBoxNearCallback);
    }

    ~Impl() {
        slots.ForEachLive(
            [this](ColliderId, Slot& slot) { world.removeRigidBody(slot.body.get()); });
    }

    Slot* Find(ColliderId id) { return slots.Find(id); }
    const Slot* Find(ColliderId id) const { return const_cast<Impl*>(this)->Find(id); }

    ColliderId IdOf(const btCollisionObject* object) const {
        const auto index = static_cast<uint32_t>(object->getUserIndex());
        return slots.IdAt(index);
    }

    void MarkDirty(uint32_t index) {
        if (!slots.At(index).dirty) {
            slots.At(index).dirty = true;
            dirtySlots.push_back(index);
        }
    }

    static btTransform BodyTransform(const Slot& slot, glm::vec3 position, glm::quat rotation) {
        return btTransform(ToBt(rotation), ToBt(position + rotation * slot.center));
    }

    // The broadphase group and mask of a collider that is in the world.
    static void FilterOf(const Slot& slot, int& group, int& mask) {
        group = 0;
        mask = kMaskAll;
        switch (slot.bodyType) {
            case BodyType::Dynamic:
                group = kGroupDynamic;
                break;
            case BodyType::Kinematic:
                group = kGroupKinematic;
                mask = slot.trigger ? kMaskAll : (kGroupDynamic | kGroupTrigger);
                break;
            case BodyType::Static:
                group = kGroupStatic;
                mask = slot.trigger ? (kGroupDynamic | kGroupKinematic)
                                    : (kGroupDynamic | kGroupTrigger);
                break;
        }
        if (slot.trigger) group |= kGroupTrigger;
    }

    // Every body joins Bullet's world once, at creation, and leaves it when destroyed. A
    // disabled collider stays in with an empty filter, so switching it off and on (pooled
    // coins) creates and frees nothing in the broadphase.
    void AddToWorld(Slot& slot) {
        int group = 0;
        int mask = 0;
        FilterOf(slot, group, mask);
        world.addRigidBody(slot.body.get(), group, mask);
        // addRigidBody sets world gravity on dynamic bodies; bodies without gravity get none.
        if (slot.bodyType == BodyType::Dynamic) ApplyGravity(slot);
        if (!slot.enabled) Suspend(slot);
    }

    // Out of every pair and out of the simulation; the velocities wait for Resume.
    void Suspend(Slot& slot) {
        btRigidBody& body = *slot.body;
        btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
        if (slot.bodyType != BodyType::Static) {
            slot.pausedVelocity = body.getLinearVelocity();
            slot.pausedAngularVelocity = body.getAngularVelocity();
            Park(body);
        }
        world.Park(body);
    }

    // Kinematic bodies move only by SetTransform, a teleport, so Bullet never sees them with a
    // velocity: awake, one that stood still for Bullet's deactivation time (2 s) goes to sleep,
    // and while it sleeps the step neither refreshes its box nor saves its state, and the
    // trigger pass keeps its pairs' answers. Every move wakes it again first, so what it
    // touches from then on is woken as before.
    static void WakeKinematic(btRigidBody& body) {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }

    // Marked static and out of the simulation while parked, so that nothing (a wake-up by a
    // neighbour, an island) sets it moving. Resume gives the body its type's flags back.
    static void Park(btRigidBody& body) {
        body.setCollisionFlags(
            (body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
            btCollisionObject::CF_STATIC_OBJECT);
        body.forceActivationState(DISABLE_SIMULATION);
    }

    // Back in the simulation with its filter; its pairs are found again at once.
    void Resume(Slot& slot) {
        btRigidBody& body = *slot.body;
        if (slot.bodyType == BodyType::Kinematic) {
            body.setCollisionFlags(
                (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
            WakeKinematic(body);
        } else if (slot.bodyType == BodyType::Dynamic) {
            body.setCollisionFlags(
                body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
            body.setLinearVelocity(slot.pausedVelocity);
            body.setAngularVelocity(slot.pausedAngularVelocity);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        world.Unpark(body);
        RefreshFilter(slot);
    }

    // Applies the filter of the collider's current type and finds its pairs again: pairs the
    // new filter forbids go, pairs it allows come, in the same call.
    void RefreshFilter(Slot& slot) {
        btRigidBody& body = *slot.body;
        btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        int group = 0;
        int mask = 0;
        FilterOf(slot, group, mask);
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
        world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
        world.updateSingleAabb(&body);
        // setAabb finds new pairs only for a box that changed; this one searches regardless.
        broadphase.setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &dispatcher);
    }

    void ApplyGravity(Slot& slot) {
        btRigidBody& body = *slot.body;
        if (slot.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    // Takes a collider out of every pair; its pairs end without an exit. Solid colliders wake
    // the bodies that may have rested on them.
    void LeavePairs(Slot& slot, ColliderId id) {
        btRigidBody* body = slot.body.get();
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        const btVector3 aabbMin = proxy->m_aabbMin;
        const btVector3 aabbMax = proxy->m_aabbMax;
        Suspend(slot);
        if (!slot.trigger) WakeBodiesIn(aabbMin, aabbMax);
        const uint64_t key = Pack(id);
        std::erase_if(
            pairs, [key](const PairKey& pair) { return pair.trigger == key || pair.other == key; });
    }

    // A character's body and the triggers it carries move a little every step. The
    // broadphase may hold them in larger boxes (a trigger's pairs are tested shape against
    // shape, a body's pairs reach the narrowphase only when the exact boxes meet, see
    // CarriedBoxNearCallback): the box is given a margin and
    // moved only once the collider leaves it, not at every step (each move searches the
    // broadphase's trees; an attraction zone of radius 10 meets much of the level). Static
    // solids keep exact boxes, as what rests on them is woken by their moves.
    void MoveCarriedBox(btRigidBody& body) {
        btVector3 aabbMin, aabbMax;
        body.getCollisionShape()->getAabb(body.getWorldTransform(), aabbMin, aabbMax);
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        aabbMin -= threshold;
        aabbMax += threshold;
        auto* proxy = static_cast<btDbvtProxy*>(body.getBroadphaseHandle());
        if (proxy->leaf && proxy->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax)))
            return;
        const btVector3 margin(kCarriedBoxMargin, kCarriedBoxMargin, kCarriedBoxMargin);
        broadphase.setAabb(proxy, aabbMin - margin, aabbMax + margin, &dispatcher);
    }

    void WakeBodiesIn(const btVector3& aabbMin, const btVector3& aabbMax) {
        WakeBodiesCallback callback;
        broadphase.aabbTest(aabbMin, aabbMax, callback);
    }

    void SetBodyKinematic(Slot& slot, bool kinematic) {
        btRigidBody& body = *slot.body;
        const btVector3 zero(0, 0, 0);
        if (kinematic) {
            body.setLinearVelocity(zero);
            body.setAngularVelocity(zero);
            body.setMassProps(0, zero);
            // setMassProps(0) marks the body static; it is kinematic instead.
            body.setCollisionFlags(
                (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
            WakeKinematic(body);
            slot.bodyType = BodyType::Kinematic;
        } else {
            btVector3 inertia(0, 0, 0);
            slot.shape->calculateLocalInertia(slot.mass, inertia);
            body.setMassProps(slot.mass, inertia);
            body.setCollisionFlags(
                body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
            slot.bodyType = BodyType::Dynamic;
        }
        body.updateInertiaTensor();
    }

    bool Moved(const Slot& slot) const {
        return slot.dirty || (slot.bodyType != BodyType::Static && slot.body->isActive());
    }

    void UpdateTriggers();
};

// [SECTION] World

// Bullet's memory is routed before the first world makes its first block.
PhysicsWorld::PhysicsWorld() : m_impl((UseBulletMemory(), std::make_unique<Impl>())) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    if (!IsFinite(gravity)) {
        Warn("gravity must be finite; kept as it was");
        return;
    }
    m_impl->gravity = gravity;
    // Bodies with gravity off carry BT_DISABLE_WORLD_GRAVITY and are left alone.
    m_impl->world.setGravity(ToBt(gravity));
}

glm::vec3 PhysicsWorld::Gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    // No sub-stepping: exactly one step of dt; the caller's accumulator decides how many.
    m_impl->world.stepSimulation(dt, 0, dt);
    m_impl->UpdateTriggers();
}

// [SECTION] Colliders

ColliderId PhysicsWorld::CreateCollider(const ColliderDef& def) {
    Impl& impl = *m_impl;
    const ColliderId id = impl.slots.Emplace();
    const uint32_t index = id.index;
    Slot& slot = impl.slots.At(index);
    slot.shapeType = def.shape;
    if (def.shape != ColliderShape::Box && def.shape != ColliderShape::Capsule &&
        def.shape != ColliderShape::Sphere) {
        Warn("unknown collider shape; using a sphere");
        slot.shapeType = ColliderShape::Sphere;
    }
    slot.bodyType = def.body;
    if (def.body != BodyType::Dynamic && def.body != BodyType::Kinematic &&
        def.body != BodyType::Static) {
        Warn("unknown body type; using static");
        slot.bodyType = BodyType::Static;
    }
    slot.dynamicByDef = slot.bodyType != BodyType::Static;
    slot.trigger = def.isTrigger;
    slot.enabled = def.enabled;
    slot.userData = def.userData;
    slot.useGravity = def.useGravity;
    slot.center = IsFinite(def.center) ? def.center : glm::vec3(0.0f);
    slot.layer = def.layer;
    if (!IsLayer(def.layer)) {
        Warn("layer " + std::to_string(def.layer) + " is outside 0 to 31; using 0");
        slot.layer = 0;
    }
    slot.triggerExcludeLayers = def.triggerExcludeLayers;
    slot.mass = def.mass;
    if (slot.dynamicByDef && !(std::isfinite(def.mass) && def.mass > 0.0f)) {
        Warn("mass must be positive; using 1");
        slot.mass = 1.0f;
    }

    switch (slot.shapeType) {
        case ColliderShape::Box: {
            const btVector3 half(CleanExtent(def.boxSize.x, "box size") * 0.5f,
                                 CleanExtent(def.boxSize.y, "box size") * 0.5f,
                                 CleanExtent(def.boxSize.z, "box size") * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet keeps the margin inside the box; thin boxes (coins) need a thinner one.
            box->setMargin(std::min(kDefaultBoxMargin, 0.25f * half[half.minAxis()]));
            slot.sharpBox = std::make_unique<btBoxShape>(half);
            slot.sharpBox->setMargin(0);
            slot.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere:
            slot.shape = std::make_unique<btSphereShape>(CleanExtent(def.radius, "radius"));
            break;
        case ColliderShape::Capsule: {
            const float radius = CleanExtent(def.radius, "radius");
            const float height = std::isfinite(def.height) ? def.height : 2.0f * radius;
            // A capsule shorter than its two caps is a sphere.
            const float cylinder = std::max(height - 2.0f * radius, 0.0f);
            slot.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            break;
        }
    }

    const float bodyMass = slot.bodyType == BodyType::Dynamic ? slot.mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (bodyMass > 0.0f) slot.shape->calculateLocalInertia(bodyMass, inertia);
    glm::vec3 position = def.position;
    if (!IsFinite(position)) {
        Warn("position must be finite; using the origin");
        position = glm::vec3(0.0f);
    }
    btRigidBody::btRigidBodyConstructionInfo info(bodyMass, nullptr, slot.shape.get(), inertia);
    info.m_startWorldTransform = Impl::BodyTransform(slot, position, CleanRotation(def.rotation));
    info.m_friction = CleanNonNegative(def.friction, 0.5f);
    // Spheres also spin in place about the contact normal; the same friction stops that.
    info.m_rollingFriction = CleanNonNegative(def.rollingFriction, 0.0f);
    info.m_spinningFriction = info.m_rollingFriction;
    info.m_restitution = CleanUnit(def.restitution, 0.0f);
    info.m_linearDamping = CleanUnit(def.linearDamping, 0.0f);
    info.m_angularDamping = CleanUnit(def.angularDamping, 0.05f);
    slot.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *slot.body;
    body.setUserIndex(static_cast<int>(index));
    if (slot.trigger) {
        body.setCollisionFlags(body.getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (slot.bodyType == BodyType::Kinematic) impl.SetBodyKinematic(slot, true);

    impl.AddToWorld(slot);
    impl.MarkDirty(index);
    return id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& impl = *m_impl;
    Slot* slot = impl.Find(id);
    if (!slot) return;
    if (slot->enabled) impl.LeavePairs(*slot, id);
    impl.world.removeRigidBody(slot->body.get());
    // The body goes before the shapes it points to; the rest of the slot is reset on release.
    slot->body.reset();
    impl.slots.Erase(id);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return m_impl->Find(id) != nullptr;
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(m_impl->slots.LiveCount());
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Impl& impl = *m_impl;
    Slot* slot = impl.Find(id);
    if (!slot || slot->enabled == enabled) return;
    slot->enabled = enabled;
    if (enabled) {
        impl.Resume(*slot);
        impl.MarkDirty(id.index);
    } else {
        impl.LeavePairs(*slot, id);
    }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    return slot && slot->enabled;
}

void PhysicsWorld::SetTransform(ColliderId id, glm::vec3 position, glm::quat rotation) {
    Impl& impl = *m_impl;
    Slot* slot = impl.Find(id);
    if (!slot) return;
    if (!IsFinite(position)) {
        Warn("SetTransform needs a finite position; ignored");
        return;
    }
    btRigidBody& body = *slot->body;
    const btTransform transform = Impl::BodyTransform(*slot, position, CleanRotation(rotation));
    // Both poses move: a teleport, so Bullet derives no velocity from the jump.
    body.setWorldTransform(transform);
    body.setInterpolationWorldTransform(transform);
    if (slot->bodyType == BodyType::Dynamic) body.activate(true);
    if (slot->bodyType == BodyType::Kinematic && slot->enabled) Impl::WakeKinematic(body);
    if (slot->enabled && (slot->trigger || slot->bodyType == BodyType::Kinematic)) {
        impl.MoveCarriedBox(body);
    } else if (slot->enabled) {
        const btVector3 oldMin = body.getBroadphaseHandle()->m_aabbMin;
        const btVector3 oldMax = body.getBroadphaseHandle()->m_aabbMax;
        impl.world.updateSingleAabb(&body);
        // Kinematic bodies wake what they touch during the step; static ones do not.
        if (slot->bodyType == BodyType::Static && !slot->trigger) {
            impl.WakeBodiesIn(oldMin, oldMax);
            impl.WakeBodiesIn(body.getBroadphaseHandle()->m_aabbMin,
                              body.getBroadphaseHandle()->m_aabbMax);
        }
    }
    impl.MarkDirty(id.index);
}

PhysicsTransform PhysicsWorld::GetTransform(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    if (!slot) return {};
    const btTransform& transform = slot->body->getWorldTransform();
    const glm::quat rotation = ToGlm(transform.getRotation());
    return {ToGlm(transform.getOrigin()) - rotation * slot->center, rotation};
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    Slot* slot = m_impl->Find(id);
    if (!slot) return;
    if (!IsLayer(layer)) {
        Warn("layer " + std::to_string(layer) + " is outside 0 to 31; kept as it was");
        return;
    }
    if (slot->layer == layer) return;
    slot->layer = layer;
    // Another collider may leave the new layer out, or have left the old one out: its pairs
    // are found again now and tested at the next step.
    if (slot->enabled) m_impl->RefreshFilter(*slot);
    m_impl->MarkDirty(id.index);
}

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (!IsLayer(layerA) || !IsLayer(layerB)) {
        Warn("layers " + std::to_string(layerA) + " and " + std::to_string(layerB) +
             " are not both within 0 to 31; ignored");
        return;
    }
    if (LayersCollide(layerA, layerB) == collide) return;
    m_impl->exclusionFilter.SetSolidsTouch(layerA, layerB, collide);
    // Every solid on either layer finds its pairs again under the new rule.
    m_impl->slots.ForEachLive([&](ColliderId, Slot& slot) {
        if (slot.enabled && !slot.trigger && (slot.layer == layerA || slot.layer == layerB))
            m_impl->RefreshFilter(slot);
    });
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (!IsLayer(layerA) || !IsLayer(layerB)) return true;
    return m_impl->exclusionFilter.SolidsTouch(layerA, layerB);
}

std::size_t PhysicsWorld::PoolHandOutCount() const {
    return m_impl->dispatcher.handOuts;
}

int PhysicsWorld::GetLayer(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    return slot ? slot->layer : 0;
}

void PhysicsWorld::SetTriggerExcludeLayers(ColliderId id, uint32_t layers) {
    Slot* slot = m_impl->Find(id);
    if (!slot || slot->triggerExcludeLayers == layers) return;
    slot->triggerExcludeLayers = layers;
    // Its pairs are found again under the new exclusion and tested at the next step.
    if (slot->enabled) m_impl->RefreshFilter(*slot);
    m_impl->MarkDirty(id.index);
}

uint32_t PhysicsWorld::GetTriggerExcludeLayers(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    return slot ? slot->triggerExcludeLayers : 0;
}

uint64_t PhysicsWorld::GetUserData(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    return slot ? slot->userData : 0;
}

void PhysicsWorld::SetSphereRadius(ColliderId id, float radius) {
    Impl& impl = *m_impl;
    Slot* slot = impl.Find(id);
    if (!slot || slot->shapeType != ColliderShape::Sphere) return;
    auto& sphere = static_cast<btSphereShape&>(*slot->shape);
    sphere.setUnscaledRadius(CleanExtent(radius, "radius"));
    btRigidBody& body = *slot->body;
    if (slot->bodyType == BodyType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        sphere.calculateLocalInertia(slot->mass, inertia);
        body.setMassProps(slot->mass, inertia);
        body.updateInertiaTensor();
        body.activate(true);
    }
    if (slot->enabled) {
        impl.world.updateSingleAabb(&body);
        if (!slot->trigger) {
            impl.WakeBodiesIn(body.getBroadphaseHandle()->m_aabbMin,
                              body.getBroadphaseHandle()->m_aabbMax);
        }
    }
    impl.MarkDirty(id.index);
}

// [SECTION] Bodies

void PhysicsWorld::SetKinematic(ColliderId id, bool kinematic) {
    Impl& impl = *m_impl;
    Slot* slot = impl.Find(id);
    if (!slot || !slot->dynamicByDef) return;
    if ((slot->bodyType == BodyType::Kinematic) == kinematic) return;
    // The broadphase groups depend on the type; they change in place. Its trigger pairs are
    // kept: switching is not leaving.
    impl.SetBodyKinematic(*slot, kinematic);
    if (slot->bodyType == BodyType::Dynamic) impl.ApplyGravity(*slot);
    if (slot->enabled) {
        impl.RefreshFilter(*slot);
    } else {
        slot->pausedVelocity = btVector3(0, 0, 0);
        slot->pausedAngularVelocity = btVector3(0, 0, 0);
        Impl::Park(*slot->body);
    }
    impl.MarkDirty(id.index);
}

bool PhysicsWorld::IsKinematic(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    return slot && slot->bodyType == BodyType::Kinematic;
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool useGravity) {
    Slot* slot = m_impl->Find(id);
    if (!slot || !slot->dynamicByDef || slot->useGravity == useGravity) return;
    slot->useGravity = useGravity;
    if (slot->bodyType == BodyType::Dynamic) {
        m_impl->ApplyGravity(*slot);
        slot->body->activate(true);
    }
}

namespace {
btRigidBody* DynamicBody(const Slot* slot) {
    return slot && slot->bodyType == BodyType::Dynamic ? slot->body.get() : nullptr;
}
}  // namespace

void PhysicsWorld::AddVelocityChange(ColliderId id, glm::vec3 deltaVelocity) {
    btRigidBody* body = DynamicBody(m_impl->Find(id));
    if (!body || !IsFinite(deltaVelocity)) return;
    body->setLinearVelocity(body->getLinearVelocity() + ToBt(deltaVelocity));
    body->activate(true);
}

void PhysicsWorld::AddAngularVelocityChange(ColliderId id, glm::vec3 deltaAngularVelocity) {
    btRigidBody* body = DynamicBody(m_impl->Find(id));
    if (!body || !IsFinite(deltaAngularVelocity)) return;
    body->setAngularVelocity(body->getAngularVelocity() + ToBt(deltaAngularVelocity));
    body->activate(true);
}

glm::vec3 PhysicsWorld::GetVelocity(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    if (!slot || slot->bodyType == BodyType::Static) return glm::vec3(0.0f);
    return ToGlm(slot->body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(ColliderId id, glm::vec3 velocity) {
    btRigidBody* body = DynamicBody(m_impl->Find(id));
    if (!body || !IsFinite(velocity)) return;
    body->setLinearVelocity(ToBt(velocity));
    body->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(ColliderId id) const {
    const Slot* slot = m_impl->Find(id);
    if (!slot || slot->bodyType == BodyType::Static) return glm::vec3(0.0f);
    return ToGlm(slot->body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(ColliderId id, glm::vec3 angularVelocity) {
    btRigidBody* body = DynamicBody(m_impl->Find(id));
    if (!body || !IsFinite(angularVelocity)) return;
    body->setAngularVelocity(ToBt(angularVelocity));
    body->activate(true);
}

bool PhysicsWorld::IsSleeping(ColliderId id) const {
    const btRigidBody* body = DynamicBody(m_impl->Find(id));
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(ColliderId id) {
    if (btRigidBody* body = DynamicBody(m_impl->Find(id))) body->activate(true);
}

// [SECTION] Trigger pass

namespace {

// Squared distance from a point to a box, both in the box's frame.
btScalar PointBoxDistance2(const btVector3& point, const btVector3& halfExtents) {
    btScalar distance2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar outside = btFabs(point[axis]) - halfExtents[axis];
        if (outside > 0) distance2 += outside * outside;
    }
    return distance2;
}

// Squared distance from a point to a capsule's core segment, the point in the capsule's frame.
btScalar PointSegmentDistance2(const btVector3& point, btScalar halfHeight) {
    const btScalar y = btClamped(point.y(), -halfHeight, halfHeight);
    return btVector3(point.x(), point.y() - y, point.z()).length2();
}

btVector3 HalfExtents(const Slot& box) {
    return box.sharpBox->getHalfExtentsWithMargin();
}
btScalar SphereRadius(const Slot& sphere) {
    return static_cast<const btSphereShape&>(*sphere.shape).getRadius();
}
const btCapsuleShape& Capsule(const Slot& capsule) {
    return static_cast<const btCapsuleShape&>(*capsule.shape);
}

// GJK between the shapes' cores (a point, a segment, a sharp box), then the margins: exactly
// a sphere's or capsule's radius, and none for boxes.
bool GjkOverlap(const Slot& a, const Slot& b) {
    const btTransform& ta = a.body->getWorldTransform();
    const btTransform& tb = b.body->getWorldTransform();
    const btConvexShape* shapeA =
        a.sharpBox ? a.sharpBox.get() : static_cast<const btConvexShape*>(a.shape.get());
    const btConvexShape* shapeB =
        b.sharpBox ? b.sharpBox.get() : static_cast<const btConvexShape*>(b.shape.get());
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    btGjkEpaSolver2::sResults result;
    if (!btGjkEpaSolver2::Distance(shapeA, ta, shapeB, tb, guess, result)) {
        // The cores meet, or GJK gave up on shapes that just touch.
        return true;
    }
    return result.distance < shapeA->getMargin() + shapeB->getMargin();
}

bool SphereOverlap(const Slot& sphere, const Slot& other) {
    const btVector3& centre = sphere.body->getWorldTransform().getOrigin();
    const btTransform& frame = other.body->getWorldTransform();
    const btScalar radius = SphereRadius(sphere);
    switch (other.shapeType) {
        case ColliderShape::Sphere: {
            const btScalar reach = radius + SphereRadius(other);
            return centre.distance2(frame.getOrigin()) < reach * reach;
        }
        case ColliderShape::Box:
            return PointBoxDistance2(frame.invXform(centre), HalfExtents(other)) < radius * radius;
        case ColliderShape::Capsule: {
            const btCapsuleShape& capsule = Capsule(other);
            const btScalar reach = radius + capsule.getRadius();
            return PointSegmentDistance2(frame.invXform(centre), capsule.getHalfHeight()) <
                   reach * reach;
        }
    }
    return false;
}

bool CapsuleBoxOverlap(const Slot& capsuleSlot, const Slot& box) {
    const btCapsuleShape& capsule = Capsule(capsuleSlot);
    const btTransform& capsuleFrame = capsuleSlot.body->getWorldTransform();
    const btTransform& boxFrame = box.body->getWorldTransform();
    const btVector3 half = HalfExtents(box);
    const btScalar radius = capsule.getRadius();
    // Sure answers first: a cap's sphere touches the box, or a sphere around the whole
    // capsule misses it. Only the band between needs GJK.
    const btVector3 up = capsuleFrame.getBasis().getColumn(1) * capsule.getHalfHeight();
    for (const btVector3& end : {capsuleFrame.getOrigin() + up, capsuleFrame.getOrigin() - up}) {
        if (PointBoxDistance2(boxFrame.invXform(end), half) < radius * radius) return true;
    }
    const btScalar bound = radius + capsule.getHalfHeight();
    if (PointBoxDistance2(boxFrame.invXform(capsuleFrame.getOrigin()), half) >= bound * bound) {
        return false;
    }
    return GjkOverlap(capsuleSlot, box);
}

// Exact overlap of two shapes: closed forms where a sphere is involved, Bullet's GJK for the
// rest, so touching bounding boxes never count.
bool ShapesOverlap(const Slot& a, const Slot& b) {
    if (a.shapeType == ColliderShape::Sphere) return SphereOverlap(a, b);
    if (b.shapeType == ColliderShape::Sphere) return SphereOverlap(b, a);
    if (a.shapeType == ColliderShape::Capsule && b.shapeType == ColliderShape::Box) {
        return CapsuleBoxOverlap(a, b);
    }
    if (b.shapeType == ColliderShape::Capsule && a.shapeType == ColliderShape::Box) {
        return CapsuleBoxOverlap(b, a);
    }
    return GjkOverlap(a, b);
}

}  // namespace

namespace {
constexpr uint32_t kNotOverlapping = 0xFFFFFFFFu;  // a trigger pair's tag: not in `pairs`
}  // namespace

void PhysicsWorld::Impl::UpdateTriggers() {
    enters.clear();
    stays.clear();
    exits.clear();

    // The step found its pairs before it moved the bodies. Refreshing the boxes of what moved
    // is enough: the broadphase adds a moved box's new pairs at once, and pairs that no
    // longer touch, dropped lazily, are only tested for nothing.
    world.updateAabbs();

    // Each trigger pair of the broadphase carries, in Bullet's spare field, the number of the
    // last pass that saw it and its place in that pass's `pairs` (or that it was not there),
    // so a pair is placed without a search and only the new ones need sorting. A tag of an
    // older pass, or one that does not match (a pair dropped from `pairs` since), falls back
    // to the search.
    const uint32_t thisPass = ++triggerPass;
    const uint32_t lastPass = thisPass - 1;
    auto tagOf = [thisPass](uint32_t place) {
        return reinterpret_cast<void*>(static_cast<uintptr_t>((uint64_t{thisPass} << 32) | place));
    };
    keptPairs.assign(pairs.size(), nullptr);
    entered.clear();
    btBroadphasePairArray& candidates = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < candidates.size(); ++i) {
        btBroadphasePair& candidate = candidates[i];
        const auto* objectA =
            static_cast<const btCollisionObject*>(candidate.m_pProxy0->m_clientObject);
        const auto* objectB =
            static_cast<const btCollisionObject*>(candidate.m_pProxy1->m_clientObject);
        if (objectA->hasContactResponse() && objectB->hasContactResponse()) continue;
        const Slot& slotA = slots.At(static_cast<uint32_t>(objectA->getUserIndex()));
        const Slot& slotB = slots.At(static_cast<uint32_t>(objectB->getUserIndex()));
        const uint64_t idA = Pack(IdOf(objectA));
        const uint64_t idB = Pack(IdOf(objectB));
        PairKey key;
        if (slotA.trigger && (!slotB.trigger || idA < idB)) {
            key = {idA, idB};
        } else {
            key = {idB, idA};
        }
        const auto tag = reinterpret_cast<uintptr_t>(candidate.m_internalInfo1);
        size_t before = pairs.size();  // its place in `pairs`; none when it is not there
        const auto tagged = static_cast<uint32_t>(tag & 0xFFFFFFFFu);
        const bool seenLastPass = static_cast<uint32_t>(tag >> 32) == lastPass;
        if (seenLastPass && tagged == kNotOverlapping) {
            // Not in `pairs` then, so not now: nothing adds to it between passes.
        } else if (seenLastPass && tagged < pairs.size() && pairs[tagged] == key) {
            before = tagged;
        } else {
            const auto found = std::lower_bound(pairs.begin(), pairs.end(), key);
            if (found != pairs.end() && *found == key)
                before = static_cast<size_t>(found - pairs.begin());
        }
        const bool overlap =
            Moved(slotA) || Moved(slotB) ? ShapesOverlap(slotA, slotB) : before < pairs.size();
        if (!overlap) {
            candidate.m_internalInfo1 = tagOf(kNotOverlapping);
            continue;
        }
        if (before < pairs.size()) {
            keptPairs[before] = &candidate;
        } else {
            entered.push_back({key, &candidate});
        }
    }
    std::sort(entered.begin(), entered.end());

    auto eventOf = [this](const PairKey& key) {
        const ColliderId trigger = Unpack(key.trigger);
        const ColliderId other = Unpack(key.other);
        return TriggerEvent{trigger, other, slots.At(trigger.index).userData,
                            slots.At(other.index).userData};
    };
    // Both lists are sorted: one merge walk sorts every pair into enter, stay or exit, and
    // tags the overlapping ones with their place in the new list.
    nextPairs.clear();
    auto keep = [&](const PairKey& key, btBroadphasePair* pair) {
        pair->m_internalInfo1 = tagOf(static_cast<uint32_t>(nextPairs.size()));
        nextPairs.push_back(key);
    };
    size_t i = 0;
    size_t j = 0;
    while (i < pairs.size() || j < entered.size()) {
        if (j == entered.size() || (i < pairs.size() && pairs[i] < entered[j].key)) {
            if (keptPairs[i]) {
                stays.push_back(eventOf(pairs[i]));
                keep(pairs[i], keptPairs[i]);
            } else {
                exits.push_back(eventOf(pairs[i]));
            }
            ++i;
        } else {
            enters.push_back(eventOf(entered[j].key));
            keep(entered[j].key, entered[j].pair);
            ++j;
        }
    }
    pairs.swap(nextPairs);

    for (uint32_t index : dirtySlots)
        slots.At(index).dirty = false;
    dirtySlots.clear();
}

std::span<const TriggerEvent> PhysicsWorld::TriggerEnters() const {
    return m_impl->enters;
}
std::span<const TriggerEvent> PhysicsWorld::TriggerStays() const {
    return m_impl->stays;
}
std::span<const TriggerEvent> PhysicsWorld::TriggerExits() const {
    return m_impl->exits;
}

// [SECTION] Queries

namespace {

struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to,
                     const SlotTable<Slot, ColliderId>& slots, uint32_t layerMask,
                     bool includeTriggers)
        : ClosestRayResultCallback(from, to),
          m_slots(slots),
          m_layerMask(layerMask),
          m_includeTriggers(includeTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Slot& slot = m_slots.At(static_cast<uint32_t>(object->getUserIndex()));
        if (!slot.enabled || (slot.trigger && !m_includeTriggers)) return false;
        return (m_layerMask & (1u << slot.layer)) != 0;
    }

    const SlotTable<Slot, ColliderId>& m_slots;
    uint32_t m_layerMask;
    bool m_includeTriggers;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::RaycastClosest(glm::vec3 origin, glm::vec3 direction,
                                                       float maxDistance, uint32_t layerMask,
                                                       bool includeTriggers) const {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) ||
        !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    const float length = glm::length(direction);
    if (!(length > 1e-6f)) return std::nullopt;
    const float reach = std::min(maxDistance, kMaxRayDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * reach);
    LayerRayCallback callback(from, to, m_impl->slots, layerMask, includeTriggers);
    m_impl->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;

    RaycastHit hit;
    hit.collider = m_impl->IdOf(callback.m_collisionObject);
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = ToGlm(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * reach;
    hit.userData = m_impl->slots.At(hit.collider.index).userData;
    return hit;
}

}  // namespace Engine
