/*
 * Binds Collider and Rigidbody components to bodies in a PhysicsWorld and drives them through each
 * fixed step. A collider enters the world through Add when first enabled, is only switched off and
 * on while its object is pooled, and leaves through Remove when destroyed or re-created. A step
 * syncs changed transforms into the world, steps it, copies moving bodies back, then calls trigger
 * handlers. Colliders hold their own positions in the system's arrays, so code that moves an entry
 * must update its index too. Rigidbody setters store their value and forward it only while a
 * collider of the object is in the world.
 */
#include "Engine/PhysicsSystem.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/Scene.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Puts the generation in the high half and the index in the low half: index 7 of generation 3
// becomes 0x0000000300000007.
std::uint64_t Pack(ObjectId id) {
    return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

// The cast is unchecked and relies on Add storing nothing but the id of a Collider in userData.
// Callers must handle null, since the object may be gone by the time an event or ray hit is read.
Collider* Unpack(std::uint64_t data) {
    const ObjectId id{static_cast<std::uint32_t>(data & 0xFFFFFFFFu),
                      static_cast<std::uint32_t>(data >> 32)};
    return static_cast<Collider*>(Object::Find(id));
}

// A drag (decay rate per second) as the world's damping (the share of a speed lost in a
// second). Taking the drag itself as that share would stop any body of drag 1 or more dead at
// every step: thrown coins hung in the air where they were dropped.
float DampingOfDrag(float drag) {
    // Written as a negated comparison so that NaN gives zero damping too, along with zero and
    // negative drags.
    if (!(drag > 0.f)) return 0.f;
    // Stays below 1 for ordinary drags: 0.05 gives about 0.049, and 1.5 gives about 0.78, which
    // leaves 22 % of the speed after a second.
    return 1.f - std::exp(-drag);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colliders

void Collider::SetTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    Recreate();
}

void Collider::SetTriggerExcludeLayers(unsigned layers) {
    m_triggerExcludeLayers = layers;
    // Outside the world the mask is only stored; Add hands it over when the collider enters.
    if (m_system && m_id.generation) m_system->world().SetTriggerExcludeLayers(m_id, layers);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponent<Rigidbody>();
}

void Collider::OnEnable() {
    // A collider that was merely switched off still has its body and list entry, so it is revived
    // rather than added a second time.
    if (m_system && m_system->IsSwitchedOff(*this)) {
        m_system->SwitchOn(*this);
        return;
    }
    if (PhysicsSystem* system = PhysicsSystem::Of(scene())) system->Add(*this);
}

void Collider::OnDisable() {
    // The entry stays in the system's lists; only OnDestroy or a re-creation gives it up.
    if (m_system) m_system->SwitchOff(*this);
}

void Collider::OnDestroy() {
    if (m_system) m_system->Remove(*this);
}

void Collider::Recreate() {
    if (!m_system) return;
    // Remove clears m_system, so the pointer is kept here for the calls that follow.
    PhysicsSystem* system = m_system;
    // Must be read before Remove, which discards the sync entry holding the flag. Add always
    // starts switched on, so the off state is put back at the end.
    const bool off = system->IsSwitchedOff(*this);
    system->Remove(*this);
    system->Add(*this);
    if (off) system->SwitchOff(*this);
}

void BoxCollider::FillShape(ColliderDef& def, const glm::vec3& scale) const {
    def.shape = ColliderShape::Box;
    // A mirrored object has negative scale, but edge lengths must not be negative: size (1, 2, 1)
    // at scale (-2, 1, 1) gives (2, 2, 1).
    def.boxSize = glm::abs(m_size * scale);
}

void SphereCollider::FillShape(ColliderDef& def, const glm::vec3& scale) const {
    def.shape = ColliderShape::Sphere;
    const glm::vec3 s = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    def.radius = m_radius * std::max({s.x, s.y, s.z});
}

void SphereCollider::SetRadius(float radius) {
    m_radius = radius;
    // Resizes in place, without a re-creation. It uses the scale the world last got, not the
    // current one; if the object's scale has changed since, the next Sync rebuilds the shape from
    // the new m_radius.
    if (m_system && m_id)
        m_system->world().SetSphereRadius(
            m_id, radius * std::max({std::abs(m_syncedScale.x), std::abs(m_syncedScale.y),
                                     std::abs(m_syncedScale.z)}));
}

void CapsuleCollider::FillShape(ColliderDef& def, const glm::vec3& scale) const {
    def.shape = ColliderShape::Capsule;
    const glm::vec3 s = glm::abs(scale);
    // The Y axis stretches only the length: radius 0.5 and height 2 at scale (2, 3, 1) give radius
    // 1 and height 6.
    def.radius = m_radius * std::max(s.x, s.z);
    def.height = m_height * s.y;
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

void Rigidbody::OnDestroy() {
    // Colliders of the object stop copying poses back through this body.
    for (const auto& comp : gameObject().components()) {
        // Only colliders that bound to this very body when they entered the world are released.
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_rigidbody == this) {
            if (c->m_system) c->m_system->ForgetBody(*c);
        }
    }
}

Collider* Rigidbody::body() const {
    Collider* c = gameObject().GetComponent<Collider>();
    // A switched-off collider still counts, as it keeps its system and id. With null, the velocity
    // calls below drop their change and the getters return zero.
    return c && c->m_system && c->m_id ? c : nullptr;
}

void Rigidbody::SetKinematic(bool kinematic) {
    m_isKinematic = kinematic;
    if (Collider* c = body()) {
        c->m_system->world().SetKinematic(c->m_id, kinematic);
        // A collider that entered the world before this Rigidbody existed is not bound to it, and
        // must not start having poses copied back.
        if (c->m_rigidbody == this) c->m_system->SetMovedByPhysics(*c, !kinematic);
    }
}
void Rigidbody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    if (Collider* c = body()) c->m_system->world().SetUseGravity(c->m_id, useGravity);
}
void Rigidbody::AddVelocityChange(const glm::vec3& delta) {
    if (Collider* c = body()) c->m_system->world().AddVelocityChange(c->m_id, delta);
}
void Rigidbody::AddAngularVelocityChange(const glm::vec3& delta) {
    if (Collider* c = body()) c->m_system->world().AddAngularVelocityChange(c->m_id, delta);
}
glm::vec3 Rigidbody::velocity() const {
    Collider* c = body();
    return c ? c->m_system->world().GetVelocity(c->m_id) : glm::vec3(0.f);
}
void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (Collider* c = body()) c->m_system->world().SetVelocity(c->m_id, v);
}
glm::vec3 Rigidbody::angularVelocity() const {
    Collider* c = body();
    return c ? c->m_system->world().GetAngularVelocity(c->m_id) : glm::vec3(0.f);
}
void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
    if (Collider* c = body()) c->m_system->world().SetAngularVelocity(c->m_id, v);
}
bool Rigidbody::IsSleeping() const {
    Collider* c = body();
    // Without a body in the world, the answer is at rest.
    return c ? c->m_system->world().IsSleeping(c->m_id) : true;
}

// ---------------------------------------------------------------------------------------------
// The system

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() {
    // Colliders can outlive the system; with the pointer cleared, their OnDisable and OnDestroy no
    // longer reach into it.
    for (Collider* c : m_colliders)
        c->m_system = nullptr;
}

PhysicsSystem* PhysicsSystem::Of(const Scene& scene) {
    return scene.GetSystem<PhysicsSystem>();
}

void PhysicsSystem::Add(Collider& c) {
    // Makes a repeated Add harmless: a collider belongs to one system at a time and has one entry
    // there.
    if (c.m_system) return;
    const Transform& t = c.transform();
    ColliderDef def;
    const glm::vec3 scale = t.lossyScale();
    c.FillShape(def, scale);
    // The sign of the scale is kept here, unlike in the sizes, so a mirrored object has its offset
    // mirrored as well.
    def.center = c.m_center * scale;
    def.isTrigger = c.m_isTrigger;
    def.layer = c.gameObject().layer();
    def.triggerExcludeLayers = c.m_triggerExcludeLayers;
    def.userData = Pack(c.Id());
    def.position = t.position();
    def.rotation = t.rotation();
    Rigidbody* rb = c.attachedRigidbody();
    // Without a Rigidbody the definition keeps its default body type, static.
    if (rb) {
        def.body = rb->m_isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
        def.mass = rb->m_mass;
        def.useGravity = rb->m_useGravity;
        def.linearDamping = DampingOfDrag(rb->m_drag);
        def.angularDamping = DampingOfDrag(rb->m_angularDrag);
        def.friction = rb->m_friction;
        def.restitution = rb->m_bounciness;
        def.rollingFriction = 0.1f;
    }
    c.m_id = m_world.CreateCollider(def);
    c.m_system = this;
    // These two record what the world was built with, so that SwitchOn and Sync can tell when the
    // shape has to be made again.
    c.m_isTriggerInWorld = def.isTrigger;
    c.m_syncedScale = scale;
    c.m_listIndex = m_colliders.size();
    m_colliders.push_back(&c);
    // Pushed together with m_colliders so both arrays share one index. The transform is held by
    // pointer and must stay in place as long as this entry does.
    m_sync.push_back({&t, t.version(), def.layer, false});
    c.m_rigidbody = rb;
    if (rb) SetMovedByPhysics(c, !rb->m_isKinematic);
}

void PhysicsSystem::SetMovedByPhysics(Collider& c, bool moved) {
    const bool listed = c.m_bodyIndex != Collider::kNoBody;
    // Already in the wanted state; this also prevents a double entry in m_bodies.
    if (moved == listed) return;
    if (moved) {
        c.m_bodyIndex = m_bodies.size();
        m_bodies.push_back(&c);
        return;
    }
    // Fills the gap with the last entry instead of shifting the rest. When c is itself the last,
    // the assignments are harmless, but its index must be reset after them or it would look listed
    // still.
    Collider* last = m_bodies.back();
    m_bodies[c.m_bodyIndex] = last;
    last->m_bodyIndex = c.m_bodyIndex;
    m_bodies.pop_back();
    c.m_bodyIndex = Collider::kNoBody;
}

void PhysicsSystem::ForgetBody(Collider& c) {
    if (!c.m_rigidbody) return;
    c.m_rigidbody = nullptr;
    SetMovedByPhysics(c, false);
}

void PhysicsSystem::Remove(Collider& c) {
    if (c.m_system != this) return;
    m_world.DestroyCollider(c.m_id);
    c.m_id = {};
    c.m_system = nullptr;
    // Takes the collider out of m_bodies as well, otherwise the copy-back would go on using it.
    ForgetBody(c);
    Collider* last = m_colliders.back();
    m_colliders[c.m_listIndex] = last;
    // Both arrays get the same swap: removing A from [A, B, C] leaves [C, B], and C takes over A's
    // index.
    m_sync[c.m_listIndex] = m_sync.back();
    last->m_listIndex = c.m_listIndex;
    m_colliders.pop_back();
    m_sync.pop_back();
}

void PhysicsSystem::SwitchOff(Collider& c) {
    m_world.SetEnabled(c.m_id, false);
    m_sync[c.m_listIndex].switchedOff = true;
}

void PhysicsSystem::SwitchOn(Collider& c) {
    // Cleared before the possible Recreate below, which would otherwise read the flag and switch
    // the new collider off again.
    m_sync[c.m_listIndex].switchedOff = false;
    const Transform& t = c.transform();
    if (t.lossyScale() != c.m_syncedScale || c.isTrigger() != c.m_isTriggerInWorld) {
        c.Recreate();
        return;
    }
    // Moves made while switched off were skipped by Sync, so the pose is brought up to date before
    // the collider rejoins any pairs.
    m_world.SetTransform(c.m_id, t.position(), t.rotation());
    m_sync[c.m_listIndex].version = t.version();
    if (const Rigidbody* rb = c.m_rigidbody; rb && !rb->m_isKinematic) {
        // Back from the pool at rest, as a new body would be.
        m_world.SetVelocity(c.m_id, glm::vec3(0.f));
        m_world.SetAngularVelocity(c.m_id, glm::vec3(0.f));
    }
    m_world.SetEnabled(c.m_id, true);
}

void PhysicsSystem::Sync(std::size_t index, bool checkLayers) {
    // Switched-off colliders (pooled coins) first, without touching their objects. Then only
    // what changed since the last step: the transform's version tells, at the cost of one
    // compare for everything that stood still; layers only in a step after one changed.
    SyncState& s = m_sync[index];
    if (s.switchedOff) return;
    const Transform& t = *s.transform;
    const bool layerChanged = checkLayers && t.gameObject().layer() != s.layer;
    if (t.version() == s.version && !layerChanged) return;
    Collider& c = *m_colliders[index];
    const glm::vec3 scale = t.lossyScale();
    if (scale != c.m_syncedScale) {
        c.Recreate();  // sizes follow the scale
        // Recreate has already taken the current pose and layer, and has reordered the arrays: s
        // may now belong to another collider, so nothing may touch it after this.
        return;
    }
    if (layerChanged) {
        s.layer = t.gameObject().layer();
        m_world.SetLayer(c.m_id, s.layer);
    }
    m_world.SetTransform(c.m_id, t.position(), t.rotation());
    s.version = t.version();
}

void PhysicsSystem::OnFixedStep(float stepSeconds) {
    // Index loop: a scale change re-creates a collider, which moves it to the end of the list
    // and the last one into its place; that one is synced before moving on.
    const unsigned layerChanges = GameObject::LayerChanges();
    // One compare of a global counter spares reading the layer of every object in steps where none
    // changed.
    const bool checkLayers = layerChanges != m_layerChangesSeen;
    m_layerChangesSeen = layerChanges;
    for (std::size_t i = 0; i < m_colliders.size();) {
        Collider* c = m_colliders[i];
        Sync(i, checkLayers);
        // Advances only if the slot still holds the same collider. A re-created one is met again
        // at the end, where its version matches and Sync returns early.
        if (i < m_colliders.size() && m_colliders[i] == c) ++i;
    }
    m_world.Step(stepSeconds);
    for (Collider* c : m_bodies) {
        SyncState& s = m_sync[c->m_listIndex];
        if (s.switchedOff || m_world.IsSleeping(c->m_id)) continue;
        const PhysicsTransform pose = m_world.GetTransform(c->m_id);
        Transform& t = c->transform();
        t.SetPosition(pose.position);
        t.SetRotation(pose.rotation);
        // Records physics' own move as already known; otherwise the next Sync would take it for an
        // outside change and teleport the body to where it already is.
        s.version = t.version();
    }
    // Runs after the copy-back, so handlers see objects where this step left them.
    Dispatch();
}

void PhysicsSystem::Dispatch() {
    using Hook = void (Component::*)(Collider&);
    auto deliver = [](Collider* self, Collider* other, Hook hook) {
        if (!self || !other) return;
        GameObject& go = self->gameObject();
        if (!go.activeInHierarchy() || go.triggerListenerCount() == 0) return;
        // Index loop: a handler may add components. Components whose type has no trigger
        // hook are passed over by their type, without being read.
        for (std::size_t k = 0; k < go.components().size(); ++k) {
            const ComponentType* type = go.componentTypes()[k];
            // A component with no type entry is not skipped; its hook is called.
            if (type && !type->hasTriggerHooks) continue;
            Component* comp = go.components()[k].get();
            (comp->*hook)(*other);
            // A handler may have disabled either side, for example a coin that is picked up; the
            // remaining components are then not told.
            if (!other->isActiveAndEnabled() || !self->isActiveAndEnabled()) break;
        }
    };
    auto each = [&](std::span<const TriggerEvent> events, Hook hook) {
        for (const TriggerEvent& e : events) {
            // Look both up again for every event: an earlier handler may have destroyed one.
            Collider* a = Unpack(e.triggerUserData);
            Collider* b = Unpack(e.otherUserData);
            deliver(a, b, hook);
            deliver(b, a, hook);
        }
    };
    // The lists live in the world until its next step; handlers here never step it.
    each(m_world.TriggerExits(), &Component::OnTriggerExit);
    // Exits go out first, so an object passing from one zone to another in a single step hears of
    // leaving before entering.
    each(m_world.TriggerEnters(), &Component::OnTriggerEnter);
    each(m_world.TriggerStays(), &Component::OnTriggerStay);
}

std::optional<PhysicsSystem::Hit> PhysicsSystem::Raycast(const glm::vec3& origin,
                                                         const glm::vec3& direction,
                                                         float maxDistance, unsigned layerMask,
                                                         bool includeTriggers) {
    auto hit = m_world.RaycastClosest(origin, direction, maxDistance, layerMask, includeTriggers);
    if (!hit) return std::nullopt;
    Collider* c = Unpack(hit->userData);
    // If the object can no longer be found, the ray counts as a miss; colliders farther along are
    // not tried.
    if (!c) return std::nullopt;
    return Hit{c, hit->point, hit->normal, hit->distance};
}

// Collider itself is left out, since its pure virtual FillShape means it cannot be instantiated.
void RegisterPhysicsComponents() {
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    RegisterComponent<Rigidbody>("Rigidbody");
}

}  // namespace Engine
