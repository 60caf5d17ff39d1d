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
    SystemSlot Placement() const override { return SystemSlot::Physics; }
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
    void Sync(std::size_t index, bool checkLayers);
    void ForgetBody(Collider& c);
    // Puts a collider's body in the list of bodies copied back after each step, or takes it
    // out (kinematic bodies move only by their objects).
    void SetMovedByPhysics(Collider& c, bool moved);
    bool IsSwitchedOff(const Collider& c) const { return m_sync[c.m_listIndex].switchedOff; }
    void Dispatch();

    // What the sync before each step reads of a collider, kept together and in list order so
    // that the walk over every collider reads one array and the transform of each.
    struct SyncState {
        const Transform* transform = nullptr;
        unsigned version = 0;  // the transform's version last given to the world
        int layer = 0;         // the object's layer last given to the world
        // A switched-off collider keeps its place in the world, out of every pair, so that
        // pooled objects going off and on cost no re-creation.
        bool switchedOff = false;
    };

    PhysicsWorld m_world;
    // Every collider in the world, and its sync state index for index.
    std::vector<Collider*> m_colliders;
    std::vector<SyncState> m_sync;
    // Colliders with a dynamic Rigidbody: the ones physics moves, copied back after each step.
    std::vector<Collider*> m_bodies;
    unsigned m_layerChangesSeen = 0;  // GameObject::LayerChanges() at the last sync
};

// Registers "BoxCollider", "SphereCollider", "CapsuleCollider" and "Rigidbody".
void RegisterPhysicsComponents();

}  // namespace Engine
