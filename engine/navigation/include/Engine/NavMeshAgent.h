#pragma once
// Navigation on scene objects: surfaces and obstacles that the mesh is built from, agents that
// walk on it and move their object's transform, and the system that owns mesh and crowd.

#include "Engine/GameObject.h"
#include "Engine/NavCrowd.h"
#include "Engine/NavMesh.h"
#include "Engine/NavMeshBuilder.h"
#include "Engine/SceneSystem.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine {

class NavigationSystem;

// Marks its object's box (size and centre in the object's frame) as walkable ground.
class NavMeshSurface : public Component {
public:
    glm::vec3 m_size{10.f, 0.2f, 10.f};
    glm::vec3 m_center{0.f, -0.1f, 0.f};
    template <class V>
    void Visit(V& v) {
        v("size", m_size);
        v("center", m_center);
    }
};

// Marks its object's box as a solid that agents walk around (walls, machines).
class NavMeshObstacle : public Component {
public:
    glm::vec3 m_size{1.f};
    glm::vec3 m_center{0.f};
    template <class V>
    void Visit(V& v) {
        v("size", m_size);
        v("center", m_center);
    }
};

class NavMeshAgent : public Component {
public:
    float m_speed = 3.5f;          // units per second
    float m_acceleration = 8.f;    // units per second squared
    float m_angularSpeed = 720.f;  // degrees per second, when it turns its object
    float m_radius = 0.5f;
    float m_height = 2.f;
    float m_stoppingDistance = 0.1f;
    bool m_updateRotation = true;  // turn the object towards where it walks
    // How carefully it steers around the others: 0 not at all, 1 low, 2 medium, 3 good,
    // 4 high (each step of quality samples more velocities; values outside are clamped).
    int m_obstacleAvoidance = 2;

    // Puts the agent at a point of the mesh at once; false when no mesh point is near.
    bool Warp(const glm::vec3& position);
    // Walks to a point; false when the agent is not on a mesh.
    bool SetDestination(const glm::vec3& position);
    // Moves by a world offset at once, sliding along the edges of the mesh.
    void Move(const glm::vec3& offset);
    void SetSpeed(float speed);
    float speed() const { return m_speed; }
    glm::vec3 velocity() const;
    bool hasPath() const;
    float remainingDistance() const;
    // Arrived, or no destination.
    bool isStopped() const;
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("speed", m_speed);
        v("acceleration", m_acceleration);
        v("angularSpeed", m_angularSpeed);
        v("radius", m_radius);
        v("height", m_height);
        v("stoppingDistance", m_stoppingDistance);
        v("updateRotation", m_updateRotation);
        v("obstacleAvoidance", m_obstacleAvoidance);
    }

private:
    friend class NavigationSystem;
    NavigationSystem* System() const;
    AgentParams Params() const;

    AgentId m_agent;
};

class NavigationSystem : public SceneSystem {
public:
    SystemSlot Placement() const override { return SystemSlot::Navigation; }
    explicit NavigationSystem(Scene& scene, NavMeshSettings settings = {});

    // Builds the mesh at once from the surfaces and obstacles of the active objects, then
    // puts every enabled agent on it. False (and logged) when nothing walkable was found.
    bool BuildNavMesh();
    // Where BuildNavMesh keeps the last mesh it made, to read it back instead of building the
    // same one again (NavMeshBuilder::Build); empty, the default, for none.
    void SetMeshCacheFile(std::string file) { m_cacheFile = std::move(file); }
    const NavMesh& mesh() const { return m_mesh; }
    NavCrowd& crowd() { return m_crowd; }
    bool IsBuilt() const { return m_mesh.IsBuilt(); }

    void OnPostUpdate() override;

    static NavigationSystem* Of(const Scene& scene);

private:
    friend class NavMeshAgent;
    void Enable(NavMeshAgent& agent);
    void Disable(NavMeshAgent& agent);
    void Forget(NavMeshAgent& agent);
    void Place(NavMeshAgent& agent);

    Scene& m_scene;
    NavMeshSettings m_settings;
    std::string m_cacheFile;
    NavMesh m_mesh;
    NavCrowd m_crowd;
    std::vector<NavMeshAgent*> m_agents;
};

// Registers "NavMeshSurface", "NavMeshObstacle" and "NavMeshAgent".
void RegisterNavigationComponents();

}  // namespace Engine
