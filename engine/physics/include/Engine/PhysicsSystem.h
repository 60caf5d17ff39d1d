#pragma once
// The scene's physics: owns the world, keeps colliders in step with their objects before each
// fixed step, copies dynamic bodies back after it, and delivers the step's trigger enters,
// stays and exits to the components of both objects of each pair.

#include "Engine/Collider.h"
#include "Engine/PhysicsWorld.h"
#include "Engine/SceneSystem.h"

#include <optional>
#include <vector>

namespace Engine {

class Scene;

class PhysicsSystem : public SceneSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    PhysicsWorld& world() { return m_world; }
    void OnFixedStep(float stepSeconds) override;

    // The nearest collider along a ray, honouring a mask of layers.
    struct Hit {
        Collider* collider;
        glm::vec3 point;
        glm::vec3 normal;
        float distance;
    };
    std::optional<Hit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                               float maxDistance, unsigned layerMask = kAllLayers,
                               bool includeTriggers = true);

    // The system of the current scene (none when the scene has no physics).
    static PhysicsSystem* Of(const Scene& scene);

private:
    friend class Collider;
    friend class Rigidbody;
    void Add(Collider& c);
    void Remove(Collider& c);
    void SwitchOff(Collider& c);
    void SwitchOn(Collider& c);
    void Sync(Collider& c);
    void ForgetBody(Collider& c);
    void Dispatch();

    PhysicsWorld m_world;
    std::vector<Collider*> m_colliders;
    // Colliders with a Rigidbody: the ones physics may move, copied back after each step.
    std::vector<Collider*> m_bodies;
};

// Registers "BoxCollider", "SphereCollider", "CapsuleCollider" and "Rigidbody".
void RegisterPhysicsComponents();

}  // namespace Engine
