#pragma once
// Agents walking on a navigation mesh: a thin layer over DetourCrowd. Agents are reached through
// small handles; once an agent is removed its handle is stale, and every call with it does
// nothing and returns the neutral value (false, zero).

#include "Engine/Id.h"
#include "Engine/NavMesh.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace Engine {

// A handle to an agent: slot index plus generation. The default one names no agent.
using AgentId = Id<struct AgentTag>;

// How hard an agent steers to keep clear of the others; better costs more time per update.
enum class AvoidanceQuality { None, Low, Medium, Good, High };

// Per-agent settings; call sites name only what differs.
struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;             // top speed, units per second
    float acceleration = 8.0f;      // units per second squared
    float stoppingDistance = 0.1f;  // arrived when the path left is this short
    AvoidanceQuality avoidance = AvoidanceQuality::Medium;
};

// Detour's adaptive velocity sampling for one avoidance quality: directions on the first ring,
// rings, and refining passes around the best sample so far. Each pass tests
// divisions * rings + 1 velocities against the neighbours and walls near the agent.
struct AvoidanceSampling {
    unsigned char divisions = 5;
    unsigned char rings = 2;
    unsigned char depth = 2;
};

struct NavCrowdSettings {
    int maxAgents = 256;          // agents switched on or off; at most 65535
    float maxAgentRadius = 1.0f;  // sizes the neighbour grid; larger agents still work
    // Half sizes of the box searched around a point for the nearest surface.
    glm::vec3 searchHalfExtents = NavMesh::kSearchHalfExtents;
    // How far, in agent radii, an agent looks for the neighbours and walls it steers around.
    float collisionQueryRadii = 6.0f;
    // How far ahead, in agent radii, the path is straightened each update.
    float pathOptimizationRadii = 30.0f;
    // The sampling of the qualities Low, Medium, Good and High.
    std::array<AvoidanceSampling, 4> sampling{{{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}}};
};

class NavCrowd {
public:
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Starts the crowd on a built mesh, dropping any agents. The crowd keeps that mesh alive, so
    // a rebuild of `mesh` takes effect at the next Init. Logs and returns false on an unbuilt
    // mesh or bad settings.
    bool Init(const NavMesh& mesh, const NavCrowdSettings& settings = {});

    // Adds an agent at the surface point nearest pos. Returns an invalid id (logged) when the
    // crowd is full, the params are bad or no surface is near.
    AgentId AddAgent(glm::vec3 pos, const AgentParams& params = {});
    // Removes the agent; its id goes stale.
    void RemoveAgent(AgentId id);
    // Tells whether the id names a live agent, switched on or off.
    bool Contains(AgentId id) const;
    // Returns the number of live agents.
    int AgentCount() const;

    // Puts the agent at the surface point nearest pos at once, with no destination and zero
    // velocity. Works while switched off. False when no surface is near pos.
    bool Warp(AgentId id, glm::vec3 pos);
    // Sends the agent to the surface point nearest pos; it plans and walks during Update. An
    // unreachable point is walked to as near as the surface allows. False when switched off
    // or no surface is near pos.
    bool SetDestination(AgentId id, glm::vec3 pos);
    // Moves the agent by offset at once, sliding along the surface and stopping at its edges;
    // a destination is kept. False when switched off.
    bool Move(AgentId id, glm::vec3 offset);
    // Sets the top speed, units per second; a negative or non-finite one is ignored (logged).
    void SetSpeed(AgentId id, float speed);
    // Switches the agent off (out of the simulation, keeping its position, dropping its
    // destination) or back on where it stands.
    void SetEnabled(AgentId id, bool enabled);

    // Steps every agent that is switched on by dt seconds.
    void Update(float dt);

    // Returns the agent's position on the surface.
    glm::vec3 Position(AgentId id) const;
    // Returns the agent's velocity, units per second; zero while switched off.
    glm::vec3 Velocity(AgentId id) const;
    bool IsEnabled(AgentId id) const;
    // Tells whether the agent follows a planned path to its destination.
    bool HasPath(AgentId id) const;
    // Returns the length of the path left (straight on while it is being planned); 0 without
    // a destination.
    float RemainingDistance(AgentId id) const;
    // Tells whether the agent walks nowhere: no destination, arrived within its stopping
    // distance, or no path found. False while a path is planned or followed.
    bool IsStopped(AgentId id) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
