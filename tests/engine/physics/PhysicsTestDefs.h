/*
 * Builds ColliderDef values for tests and turns trigger events into something that can be
 * compared. The wrappers take a definition by value and return the changed copy, so calls nest, as
 * in WithUser(Trigger(Box(...)), 100). Pairs keeps the two ids of each event in list order, which
 * lets a test compare whole lists, and the stream operators make a failed comparison readable.
 */
#pragma once
// Collider definitions the physics tests share.

#include <ostream>
#include <span>
#include <vector>

#include "Engine/PhysicsWorld.h"

namespace Engine {
// Stands in the namespace of ColliderId so that argument-dependent lookup finds it from inside
// gtest's printer.
inline std::ostream& operator<<(std::ostream& out, ColliderId id) {
    return out << "#" << id.index << "." << id.generation;
}
}  // namespace Engine

namespace PhysicsTest {

using namespace Engine;

inline ColliderDef Box(glm::vec3 position, glm::vec3 size, BodyType body = BodyType::Static) {
    ColliderDef def;
    def.shape = ColliderShape::Box;
    def.boxSize = size;
    def.position = position;
    def.body = body;
    return def;
}

inline ColliderDef Sphere(glm::vec3 position, float radius, BodyType body = BodyType::Static) {
    ColliderDef def;
    def.shape = ColliderShape::Sphere;
    def.radius = radius;
    def.position = position;
    def.body = body;
    return def;
}

inline ColliderDef Capsule(glm::vec3 position, float radius, float height,
                           BodyType body = BodyType::Kinematic) {
    ColliderDef def;
    def.shape = ColliderShape::Capsule;
    def.radius = radius;
    def.height = height;
    def.position = position;
    def.body = body;
    return def;
}

inline ColliderDef Trigger(ColliderDef def) {
    def.isTrigger = true;
    return def;
}

inline ColliderDef WithUser(ColliderDef def, uint64_t userData) {
    def.userData = userData;
    return def;
}

struct Pair {
    ColliderId trigger;
    ColliderId other;
    bool operator==(const Pair&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pair& pair) {
    return out << "{" << pair.trigger << ", " << pair.other << "}";
}

inline std::vector<Pair> Pairs(std::span<const TriggerEvent> events) {
    std::vector<Pair> pairs;
    for (const TriggerEvent& event : events)
        pairs.push_back({event.trigger, event.other});
    return pairs;
}

inline void StepFor(PhysicsWorld& world, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest step: with a step of 0.02 s, a quotient of
    // 49.99 for one second still gives 50 steps, not 49.
    const int steps = static_cast<int>(seconds / PhysicsWorld::kFixedStep + 0.5f);
    for (int i = 0; i < steps; ++i)
        world.Step();
}

}  // namespace PhysicsTest
