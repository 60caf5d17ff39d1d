#pragma once
// What a collider is made of: its handle, its shape, its body and where it starts. A collider
// and its body are one object of the physics world; call sites fill a ColliderDef, naming only
// what differs from the defaults, and pass it to PhysicsWorld::CreateCollider.

#include "Engine/Id.h"

#include <compare>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// A small value handle (slot + generation). A handle whose collider was destroyed stays stale
// for good: the world detects it and ignores it. The default handle is never valid.
using ColliderId = Id<struct ColliderTag>;  // index: the slot in the world

enum class ColliderShape { Box, Sphere, Capsule };

// Static colliders never move by physics; kinematic ones are moved by their object only;
// dynamic ones are moved by physics and copied back to their object.
enum class BodyType { Static, Kinematic, Dynamic };

// Bits of layer indices, for ray casts.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 boxSize{1.0f};  // box: full edge lengths, metres
    float radius = 0.5f;      // sphere and capsule, metres
    float height = 2.0f;      // capsule: end to end along local Y, caps included, metres
    glm::vec3 center{0.0f};   // shape centre in the object's frame

    bool isTrigger = false;  // reports overlaps, blocks nothing
    int layer = 0;           // 0 to 31
    // Layers (bit i = layer i) this collider has no trigger events with: no enter, stay or
    // exit between it and a collider on one of them, whichever is the trigger. Contacts of
    // solid colliders are not affected.
    uint32_t triggerExcludeLayers = 0;
    uint64_t userData = 0;   // carried back in trigger events and ray hits
    bool enabled = true;     // a disabled collider is out of the world until enabled

    BodyType body = BodyType::Static;
    float mass = 1.0f;       // dynamic only, kg
    bool useGravity = true;  // dynamic only
    float friction = 0.5f;
    float rollingFriction = 0.0f;  // slows rolling and spinning spheres and capsules
    float restitution = 0.0f;      // 0 no bounce, 1 full bounce
    float linearDamping = 0.0f;    // fraction of velocity lost per second, 0 to 1
    float angularDamping = 0.05f;

    glm::vec3 position{0.0f};                    // the object's world position
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the object's world rotation
};

}  // namespace Engine
