/*
 * Connects scene objects to the crowd simulation. Agents hold a handle, m_agent, to a slot in the
 * system's crowd and pass their calls on to it; an empty handle means no slot. The system builds
 * the mesh from the scene's boxes, starts a crowd on it, and after each step copies positions and
 * facing back to the transforms. Agents enabled before there is a mesh wait in m_agents until
 * BuildNavMesh places them.
 */
#include "Engine/NavMeshAgent.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Units per second: a slower agent keeps its facing rather than turn to its velocity's noise.
constexpr float kMinTurningSpeed = 0.05f;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Agent

NavigationSystem* NavMeshAgent::System() const {
    // Null when the scene has no navigation system, so each caller tests it.
    return NavigationSystem::Of(scene());
}

AgentParams NavMeshAgent::Params() const {
    AgentParams p;
    p.radius = m_radius;
    p.height = m_height;
    p.speed = m_speed;
    p.acceleration = m_acceleration;
    p.stoppingDistance = m_stoppingDistance;
    // Values below None become None and those above High become High, so the cast stays inside the
    // enum's range.
    p.avoidance = static_cast<AvoidanceQuality>(
        std::clamp(m_obstacleAvoidance, static_cast<int>(AvoidanceQuality::None),
                   static_cast<int>(AvoidanceQuality::High)));
    return p;
}

void NavMeshAgent::OnEnable() {
    if (NavigationSystem* s = System()) s->Enable(*this);
}
void NavMeshAgent::OnDisable() {
    if (NavigationSystem* s = System()) s->Disable(*this);
}
void NavMeshAgent::OnDestroy() {
    if (NavigationSystem* s = System()) s->Forget(*this);
}

// Without a slot the object still moves, but the result is false. With one the crowd decides
// first: a refusal leaves the transform alone, and on success the crowd's own position is read
// back so that both agree.
bool NavMeshAgent::Warp(const glm::vec3& position) {
    NavigationSystem* s = System();
    if (!s || !m_agent) {
        transform().SetPosition(position);
        return false;
    }
    if (!s->m_crowd.Warp(m_agent, position)) return false;
    transform().SetPosition(s->m_crowd.Position(m_agent));
    return true;
}

// A destination given while there is no slot is not remembered; it has to be set again later.
bool NavMeshAgent::SetDestination(const glm::vec3& position) {
    NavigationSystem* s = System();
    return s && m_agent && s->m_crowd.SetDestination(m_agent, position);
}

void NavMeshAgent::Move(const glm::vec3& offset) {
    NavigationSystem* s = System();
    // A disabled agent keeps its slot, so the handle alone does not show that it may move.
    if (!s || !m_agent || !isActiveAndEnabled()) return;
    if (s->m_crowd.Move(m_agent, offset)) transform().SetPosition(s->m_crowd.Position(m_agent));
}

void NavMeshAgent::SetSpeed(float speed) {
    // Stored even without a slot, as Params hands it to the crowd when the agent is placed.
    m_speed = speed;
    if (NavigationSystem* s = System(); s && m_agent) s->m_crowd.SetSpeed(m_agent, speed);
}

glm::vec3 NavMeshAgent::velocity() const {
    NavigationSystem* s = System();
    return s && m_agent ? s->m_crowd.Velocity(m_agent) : glm::vec3(0.f);
}
bool NavMeshAgent::hasPath() const {
    NavigationSystem* s = System();
    return s && m_agent && s->m_crowd.HasPath(m_agent);
}
// Also 0 without a slot, so 0 alone does not prove arrival.
float NavMeshAgent::remainingDistance() const {
    NavigationSystem* s = System();
    return s && m_agent ? s->m_crowd.RemainingDistance(m_agent) : 0.f;
}
// True as well for an agent with no slot or no path, not just for one that was halted.
bool NavMeshAgent::isStopped() const {
    NavigationSystem* s = System();
    return !s || !m_agent || s->m_crowd.IsStopped(m_agent) || !hasPath();
}
bool NavMeshAgent::isOnNavMesh() const {
    NavigationSystem* s = System();
    return s && m_agent && s->m_crowd.IsEnabled(m_agent);
}

// ---------------------------------------------------------------------------------------------
// System

NavigationSystem::NavigationSystem(Scene& scene, NavMeshSettings settings)
    : m_scene(scene), m_settings(settings) {}

NavigationSystem* NavigationSystem::Of(const Scene& scene) {
    return scene.GetSystem<NavigationSystem>();
}

// Takes a snapshot: boxes that move later count only after another call. If the build fails, the
// old mesh, crowd and handles stay in use.
bool NavigationSystem::BuildNavMesh() {
    NavMeshBuilder builder(m_settings);
    for (NavMeshSurface* s : m_scene.FindObjectsOfType<NavMeshSurface>()) {
        if (!s->enabled()) continue;
        // The centre is applied in the object's own space, so it turns and scales with it: at
        // scale 2, a centre of (0, 1, 0) puts the box 2 units along the object's up axis.
        const glm::mat4 m =
            s->transform().localToWorldMatrix() * glm::translate(glm::mat4(1.f), s->m_center);
        builder.AddBox(m, s->m_size, NavArea::Walkable);
    }
    for (NavMeshObstacle* o : m_scene.FindObjectsOfType<NavMeshObstacle>()) {
        if (!o->enabled()) continue;
        const glm::mat4 m =
            o->transform().localToWorldMatrix() * glm::translate(glm::mat4(1.f), o->m_center);
        builder.AddBox(m, o->m_size, NavArea::Obstacle);
    }
    if (!builder.Build(m_mesh, m_cacheFile)) return false;
    NavCrowdSettings crowd;
    crowd.maxAgents = 1024;
    if (!m_crowd.Init(m_mesh, crowd)) {
        Log::Error("NavigationSystem: the crowd could not start on the new mesh");
        return false;
    }
    // A new crowd: every agent gets a new slot where its object stands.
    for (NavMeshAgent* a : m_agents) {
        // Old handles belong to the replaced crowd. Inactive agents are cleared too, so that
        // Enable places them afresh. Destinations do not carry over.
        a->m_agent = {};
        if (a->isActiveAndEnabled()) Place(*a);
    }
    return true;
}

void NavigationSystem::Place(NavMeshAgent& agent) {
    if (!m_mesh.IsBuilt()) return;
    agent.m_agent = m_crowd.AddAgent(agent.transform().position(), agent.Params());
    if (agent.m_agent) agent.transform().SetPosition(m_crowd.Position(agent.m_agent));
}

void NavigationSystem::Enable(NavMeshAgent& agent) {
    // Disable leaves the agent in the list, so without this test enabling it again would list it
    // twice.
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end())
        m_agents.push_back(&agent);
    if (agent.m_agent && m_crowd.Contains(agent.m_agent)) {
        // Back on where its object stands now.
        m_crowd.SetEnabled(agent.m_agent, true);
        m_crowd.Warp(agent.m_agent, agent.transform().position());
        agent.transform().SetPosition(m_crowd.Position(agent.m_agent));
    } else {
        Place(agent);
    }
}

void NavigationSystem::Disable(NavMeshAgent& agent) {
    if (agent.m_agent) m_crowd.SetEnabled(agent.m_agent, false);
}

// The list holds plain pointers, so an agent must be taken out before it is destroyed.
void NavigationSystem::Forget(NavMeshAgent& agent) {
    if (agent.m_agent) m_crowd.RemoveAgent(agent.m_agent);
    agent.m_agent = {};
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), &agent), m_agents.end());
}

void NavigationSystem::OnPostUpdate() {
    if (!m_mesh.IsBuilt()) return;
    const float dt = Time::deltaTime();
    if (dt <= 0.f) return;
    m_crowd.Update(dt);
    for (NavMeshAgent* a : m_agents) {
        if (!a->m_agent || !a->isActiveAndEnabled()) continue;
        Transform& t = a->transform();
        // Overwrites whatever else moved the transform; use Warp or Move to shift an agent.
        t.SetPosition(m_crowd.Position(a->m_agent));
        if (!a->m_updateRotation) continue;
        glm::vec3 v = m_crowd.Velocity(a->m_agent);
        // Only the heading counts, so slopes do not tilt the agent.
        v.y = 0.f;
        if (glm::length(v) < kMinTurningSpeed) continue;
        const glm::quat target = LookRotation(v, {0, 1, 0}, t.rotation());
        // At 120 degrees per second and a dt of 0.02 the step is 2.4 degrees; a 90 degree turn
        // then slerps by 2.4 / 90, about 0.027.
        const float maxStep = glm::radians(a->m_angularSpeed) * dt;
        // The dot product of two unit quaternions is the cosine of half the angle between them.
        // abs treats q and -q as the same rotation, and min keeps rounding above 1 from making
        // acos return NaN.
        const float angle =
            2.f * std::acos(std::min(1.f, std::abs(glm::dot(t.rotation(), target))));
        t.SetRotation(angle <= maxStep ? target
                                       : glm::slerp(t.rotation(), target, maxStep / angle));
    }
}

void RegisterNavigationComponents() {
    RegisterComponent<NavMeshSurface>("NavMeshSurface");
    RegisterComponent<NavMeshObstacle>("NavMeshObstacle");
    RegisterComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace Engine
