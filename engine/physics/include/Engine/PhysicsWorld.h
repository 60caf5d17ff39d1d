#pragma once
// The physics world: colliders with their rigid bodies, fixed steps, trigger events and ray
// casts. Bullet does the work behind this header; nothing here knows of scene objects, so the
// scene bridge keeps a component handle in each collider's userData.
//
// Trigger events. After every Step the world holds three lists of the pairs that began, kept
// on and ended overlapping during that step: pairs of a trigger with any collider, where at
// least one of the two is not static. Overlap means the exact shapes overlap, not their
// bounding boxes. Each pair appears once: `trigger` is a trigger collider and `other` the
// collider it touches; when both are triggers, `trigger` is the one with the lower id. The
// bridge tells both sides of every entry. Lists are sorted by (trigger, other).
// A collider that is disabled or destroyed leaves its pairs silently (no exit); enabled again
// inside a trigger, it reports an enter at the next step.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "Engine/ColliderDef.h"
#include "Engine/Time.h"

namespace Engine {

struct TriggerEvent {
    ColliderId trigger;
    ColliderId other;
    uint64_t triggerUserData = 0;
    uint64_t otherUserData = 0;
};

struct RaycastHit {
    ColliderId collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, facing the ray
    float distance = 0.0f;   // metres from the origin
    uint64_t userData = 0;
};

// An object's place as the collider sees it (the shape's centre offset taken out).
struct PhysicsTransform {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PhysicsWorld {
public:
    static constexpr float kFixedStep = kFixedStepSeconds;  // game seconds of one step

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World
    // Sets the gravity of every body that uses gravity (default (0, -9.81, 0)).
    void SetGravity(glm::vec3 gravity);
    glm::vec3 Gravity() const;
    // Runs one step of dt seconds, then computes the trigger lists. dt <= 0 does nothing.
    void Step(float dt = kFixedStep);

    // Colliders. Calls with a stale or null id do nothing and getters return defaults.
    // Creates a collider; bad sizes, masses or layers are corrected with a warning.
    ColliderId CreateCollider(const ColliderDef& def);
    // Removes a collider at once; its id becomes stale.
    void DestroyCollider(ColliderId id);
    // Tells whether the id names a live collider.
    bool IsValid(ColliderId id) const;
    // Counts live colliders.
    int ColliderCount() const;
    // Takes a collider out of the world or puts it back (no exit on the way out).
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    // Teleports the collider's object; bodies keep their velocity.
    void SetTransform(ColliderId id, glm::vec3 position, glm::quat rotation);
    // Reads the object's place; for dynamic bodies, where physics moved it.
    PhysicsTransform GetTransform(ColliderId id) const;
    // Changes the layer (0 to 31) seen by ray casts and by other colliders' trigger exclusions.
    void SetLayer(ColliderId id, int layer);
    int GetLayer(ColliderId id) const;
    // Changes the layers the collider has no trigger events with
    // (ColliderDef::triggerExcludeLayers); pairs it has with them end at the next step (their
    // exits are reported), pairs it may have again begin there.
    void SetTriggerExcludeLayers(ColliderId id, uint32_t layers);
    uint32_t GetTriggerExcludeLayers(ColliderId id) const;
    uint64_t GetUserData(ColliderId id) const;
    // Contact manifolds and collision algorithms Bullet has handed out of its own pools so far
    // (what a benchmark reports beside the heap).
    std::size_t PoolHandOutCount() const;
    // Whether solid colliders on the two layers touch (all do unless told otherwise; triggers
    // are not concerned). Pairs already found end or begin at once.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    // Changes the radius of a sphere collider (attraction zones grow and shrink).
    void SetSphereRadius(ColliderId id, float radius);

    // Bodies. These act on dynamic and kinematic bodies; static colliders ignore them.
    // Switches a body between kinematic (moved by its object) and dynamic (moved by physics).
    void SetKinematic(ColliderId id, bool kinematic);
    bool IsKinematic(ColliderId id) const;
    void SetUseGravity(ColliderId id, bool useGravity);
    // Changes the velocity at once (m/s), whatever the mass; dynamic bodies only.
    void AddVelocityChange(ColliderId id, glm::vec3 deltaVelocity);
    // Changes the angular velocity at once (rad/s); dynamic bodies only.
    void AddAngularVelocityChange(ColliderId id, glm::vec3 deltaAngularVelocity);
    glm::vec3 GetVelocity(ColliderId id) const;
    void SetVelocity(ColliderId id, glm::vec3 velocity);
    glm::vec3 GetAngularVelocity(ColliderId id) const;
    void SetAngularVelocity(ColliderId id, glm::vec3 angularVelocity);
    // A dynamic body at rest falls asleep and costs nearly nothing until something wakes it.
    bool IsSleeping(ColliderId id) const;
    void WakeUp(ColliderId id);

    // Trigger events of the last step (see above). Valid until the next Step.
    std::span<const TriggerEvent> TriggerEnters() const;
    std::span<const TriggerEvent> TriggerStays() const;
    std::span<const TriggerEvent> TriggerExits() const;

    // Queries
    // Finds the nearest collider along a ray on one of the layers in layerMask (bit i = layer
    // i). direction need not be unit; a zero direction hits nothing.
    std::optional<RaycastHit> RaycastClosest(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance, uint32_t layerMask = kAllLayers,
                                             bool includeTriggers = false) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
