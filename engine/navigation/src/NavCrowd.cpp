/*
 * Walks agents over a navigation mesh with one dtCrowd, keeping beside each crowd agent a slot
 * with its own walk state, so an agent can leave the crowd and come back under the same id. Init
 * has to succeed before agents can be added. A destination is only a request: Update steps the
 * crowd, then turns Detour's target state into arrived or failed, and the queries read the result.
 * Positions given for adding, warping or walking are first snapped to the nearest surface point.
 */
#include "Engine/NavCrowd.h"

#include "Engine/Log.h"
#include "Engine/SlotTable.h"
#include "NavDetour.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace Engine {
namespace {

// dtCrowd sizes every agent's corridor to 256 polygons.
constexpr int kMaxPath = 256;

// Progress kept apart from Detour's target state, because Update resets that state on arrival and
// on failure alike and it could no longer tell the two apart.
enum class Walk { None, Walking, Arrived, Failed };

// The crowd comes from Detour's own allocator through dtAllocCrowd, so it has to go back through
// dtFreeCrowd and not through delete.
struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

std::string Describe(glm::vec3 p) {
    std::ostringstream out;
    out << '(' << p.x << ", " << p.y << ", " << p.z << ')';
    return out.str();
}

// The avoidance range matters beyond input checking: ToDetourParams subtracts one from it to pick
// one of four configurations. NaN and infinity fail Positive and NonNegative.
bool ParamsAreValid(const AgentParams& p) {
    return Positive(p.radius) && Positive(p.height) && NonNegative(p.speed) &&
           NonNegative(p.acceleration) && NonNegative(p.stoppingDistance) &&
           p.avoidance >= AvoidanceQuality::None && p.avoidance <= AvoidanceQuality::High;
}

// Detour's pattern holds at most 32 divisions and 4 rings; no pass samples nothing.
bool SamplingIsValid(const NavCrowdSettings& s) {
    if (!Positive(s.collisionQueryRadii) || !Positive(s.pathOptimizationRadii)) return false;
    return std::all_of(s.sampling.begin(), s.sampling.end(), [](const AvoidanceSampling& a) {
        return a.divisions >= 1 && a.divisions <= DT_MAX_PATTERN_DIVS && a.rings >= 1 &&
               a.rings <= DT_MAX_PATTERN_RINGS && a.depth >= 1;
    });
}

// Ground distance along the steering corners, then straight on to the corridor's end.
float PathLeft(const dtCrowdAgent& ag) {
    // Heights are ignored. From (0, 0) with corners at (3, 0) and (3, 4) this gives 3 + 4 = 7.
    float left = 0.0f;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        left += dtVdist2D(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    // The crowd keeps only the next few corners, so on a long path the last one may not be the
    // end. In the example, a corridor target at (3, 10) adds 6 for a total of 13; as that part is
    // a straight line, the real way may be longer. Testing for zero corners first keeps the index
    // from becoming -1.
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        left += dtVdist2D(from, ag.corridor.getTarget());
    return left;
}

// Puts the agent down as dtCrowd::addAgent does: Detour has no warp of its own.
void Place(dtCrowdAgent& ag, dtPolyRef ref, glm::vec3 pos) {
    // The corridor shrinks to the single polygon ref, so pos must already lie on it. The move
    // target is not touched here: Warp resets it beforehand, and Move comes here only when there
    // is no path to keep.
    ag.corridor.reset(ref, Ptr(pos));
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0.0f;
    ag.targetReplanTime = 0.0f;
    // Neighbours and corners describe the old place; left in, they would be read as current until
    // the next crowd update.
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVset(ag.dvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag.nvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag.vel, 0.0f, 0.0f, 0.0f);
    dtVset(ag.disp, 0.0f, 0.0f, 0.0f);
    dtVcopy(ag.npos, Ptr(pos));
    ag.state = DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace

// Call this after dtCrowd::init, which fills in the defaults that are read and partly overwritten
// here.
void SetAvoidanceConfigs(dtCrowd& crowd, const NavCrowdSettings& settings) {
    for (int i = 0; i < 4; ++i) {
        const AvoidanceSampling& sampling = settings.sampling[static_cast<size_t>(i)];
        // Starting from a copy keeps Detour's own weights and horizon time for everything not set
        // below.
        dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(i);
        params.velBias = 0.5f;
        params.adaptiveDivs = sampling.divisions;
        params.adaptiveRings = sampling.rings;
        params.adaptiveDepth = sampling.depth;
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

// Zero initialisation also leaves queryFilterType at 0, the same filter that Impl::Filter hands to
// the searches, so agents and lookups agree on what is walkable.
dtCrowdAgentParams ToDetourParams(const AgentParams& agent, const NavCrowdSettings& settings) {
    dtCrowdAgentParams params{};
    params.radius = agent.radius;
    params.height = agent.height;
    params.maxAcceleration = agent.acceleration;
    params.maxSpeed = agent.speed;
    // Ranges are given in agent radii so that they grow with the agent: a radius of 0.5 and a
    // factor of 12 look 6 units around.
    params.collisionQueryRange = agent.radius * settings.collisionQueryRadii;
    params.pathOptimizationRange = agent.radius * settings.pathOptimizationRadii;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Without avoidance both flags stay off, and the separation weight and the configuration index
    // have no effect. Otherwise the lowest quality above None uses configuration 0 and High uses
    // 3, matching the order in SetAvoidanceConfigs.
    if (agent.avoidance != AvoidanceQuality::None) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        params.obstacleAvoidanceType =
            static_cast<unsigned char>(static_cast<int>(agent.avoidance) - 1);
    }
    return params;
}

struct NavCrowd::Impl {
    struct Slot {
        int crowdIndex = -1;  // -1 while switched off
        Walk walk = Walk::None;
        glm::vec3 position{};     // where it stands while switched off
        // Read by RemainingDistance while the path is still being planned.
        glm::vec3 destination{};  // surface point it walks to
        AgentParams params;
    };

    // Declared before the crowd, so that it is destroyed after it.
    std::shared_ptr<const NavMesh::Impl> mesh;  // kept alive for the crowd, which points into it
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    NavCrowdSettings settings;
    // Kept across Init, so the ids of an earlier crowd stay stale.
    SlotTable<Slot, AgentId> slots;

    Slot* Find(AgentId id) { return slots.Find(id); }
    const Slot* Find(AgentId id) const { return const_cast<Impl*>(this)->Find(id); }

    // The crowd's agent of a slot switched on, else null.
    dtCrowdAgent* Agent(const Slot* slot) {
        // A found slot implies a crowd, since AddAgent makes no slot without one; that is why the
        // crowd pointer is not tested here.
        return slot && slot->crowdIndex >= 0 ? crowd->getEditableAgent(slot->crowdIndex) : nullptr;
    }
    const dtCrowdAgent* Agent(const Slot* slot) const {
        return slot && slot->crowdIndex >= 0 ? crowd->getEditableAgent(slot->crowdIndex) : nullptr;
    }

    // Needs a started crowd. Callers check for the crowd or find a live slot before they get here.
    const dtNavMeshQuery& Query() const { return *crowd->getNavMeshQuery(); }
    const dtQueryFilter* Filter() const { return crowd->getFilter(0); }

    bool Nearest(glm::vec3 pos, dtPolyRef& ref, glm::vec3& nearest) const {
        return FindNearest(Query(), Filter(), pos, settings.searchHalfExtents, ref, nearest);
    }
};

// The Impl exists from the start, so queries before Init meet an empty slot table instead of a
// null pointer.
NavCrowd::NavCrowd() : m_impl(std::make_unique<Impl>()) {}
NavCrowd::~NavCrowd() = default;

// Everything is checked and built in locals first, so a failed Init leaves a crowd that is already
// running, and its agents, untouched.
bool NavCrowd::Init(const NavMesh& mesh, const NavCrowdSettings& settings) {
    auto meshImpl = NavMeshAccess::Get(mesh);
    if (!meshImpl) {
        Log::Error("Navigation crowd not started: the navigation mesh is not built");
        return false;
    }
    const auto& e = settings.searchHalfExtents;
    // The crowd's neighbour grid keeps agent indices in 16 bits.
    if (settings.maxAgents < 1 || settings.maxAgents > 65535 ||
        !Positive(settings.maxAgentRadius) || !Positive(e.x) || !Positive(e.y) || !Positive(e.z)) {
        Log::Error(
            "Navigation crowd not started: maxAgents must be from 1 to 65535, maxAgentRadius "
            "and searchHalfExtents above 0");
        return false;
    }
    if (!SamplingIsValid(settings)) {
        Log::Error(
            "Navigation crowd not started: collision query and path optimisation ranges must be "
            "above 0; avoidance sampling needs 1 to 32 divisions, 1 to 4 rings, depth 1 or more");
        return false;
    }
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(settings.maxAgents, settings.maxAgentRadius, meshImpl->mesh)) {
        Log::Error("Navigation crowd not started: out of memory for " +
                   std::to_string(settings.maxAgents) + " agents");
        return false;
    }
    SetAvoidanceConfigs(*crowd, settings);

    Impl& m = *m_impl;
    // The crowd is replaced before the mesh: the old crowd is freed here while the old mesh it
    // points into is still held.
    m.crowd = std::move(crowd);
    m.mesh = std::move(meshImpl);
    m.settings = settings;
    // The agents of the previous crowd are gone with it, so their slots go too.
    m.slots.Clear();
    m.slots.Reserve(static_cast<size_t>(settings.maxAgents));
    return true;
}

AgentId NavCrowd::AddAgent(glm::vec3 pos, const AgentParams& params) {
    Impl& m = *m_impl;
    if (!m.crowd) {
        Log::Error("Navigation agent not added: the crowd is not started");
        return {};
    }
    if (!ParamsAreValid(params)) {
        Log::Error(
            "Navigation agent not added: radius and height must be above 0; speed, "
            "acceleration and stopping distance 0 or more; avoidance one of the five");
        return {};
    }
    // Counts slots, not agents in the crowd: with a limit of 10, seven walking and three switched
    // off already make it full. This keeps a place for those three when SetEnabled brings them
    // back.
    if (m.slots.LiveCount() >= static_cast<size_t>(m.settings.maxAgents)) {
        Log::Warning("Navigation agent not added: the crowd is full (" +
                     std::to_string(m.settings.maxAgents) + " agents)");
        return {};
    }
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    if (!m.Nearest(pos, ref, nearest)) {
        Log::Warning("Navigation agent not added: no navigation mesh near " + Describe(pos));
        return {};
    }
    const dtCrowdAgentParams detourParams = ToDetourParams(params, m.settings);
    const int crowdIndex = m.crowd->addAgent(Ptr(nearest), &detourParams);
    if (crowdIndex < 0) {
        Log::Error("Navigation agent not added: the crowd refused it");
        return {};
    }
    // The arguments follow the field order of Slot; position and destination both start at the
    // snapped point.
    const AgentId id = m.slots.Emplace(crowdIndex, Walk::None, nearest, nearest, params);
    return id;
}

void NavCrowd::RemoveAgent(AgentId id) {
    Impl& m = *m_impl;
    Impl::Slot* slot = m.Find(id);
    if (!slot) return;
    // A switched-off agent has already left the crowd, and its index of -1 must not be passed on.
    if (slot->crowdIndex >= 0) m.crowd->removeAgent(slot->crowdIndex);
    m.slots.Erase(id);
}

bool NavCrowd::Contains(AgentId id) const {
    return m_impl->Find(id) != nullptr;
}

// Includes agents that are switched off.
int NavCrowd::AgentCount() const {
    return static_cast<int>(m_impl->slots.LiveCount());
}

bool NavCrowd::Warp(AgentId id, glm::vec3 pos) {
    Impl& m = *m_impl;
    Impl::Slot* slot = m.Find(id);
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    // When no surface is near, nothing has changed yet and the agent keeps its place and its
    // destination.
    if (!slot || !m.Nearest(pos, ref, nearest)) return false;
    slot->walk = Walk::None;
    // Stored for a switched-off agent too, which then reappears here when it is enabled.
    slot->position = nearest;
    if (dtCrowdAgent* ag = m.Agent(slot)) {
        m.crowd->resetMoveTarget(slot->crowdIndex);
        Place(*ag, ref, nearest);
    }
    return true;
}

bool NavCrowd::SetDestination(AgentId id, glm::vec3 pos) {
    Impl& m = *m_impl;
    Impl::Slot* slot = m.Find(id);
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    // Agent comes first because it rejects unknown and switched-off agents before the crowd is
    // used. The request is only queued, so true does not mean that a path exists; when it is
    // refused, the earlier walk goes on.
    if (!m.Agent(slot) || !m.Nearest(pos, ref, nearest) ||
        !m.crowd->requestMoveTarget(slot->crowdIndex, ref, Ptr(nearest)))
        return false;
    slot->walk = Walk::Walking;
    slot->destination = nearest;
    return true;
}

bool NavCrowd::Move(AgentId id, glm::vec3 offset) {
    Impl& m = *m_impl;
    Impl::Slot* slot = m.Find(id);
    dtCrowdAgent* ag = m.Agent(slot);
    // Other states, such as crossing an off-mesh link, have no surface position to slide from.
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;

    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    glm::vec3 reached{};
    if (!Slide(m.Query(), m.Filter(), ag->corridor.getFirstPoly(), ToVec3(ag->npos),
               ToVec3(ag->npos) + offset, reached, visited, visitedCount))
        return false;
    // Slide lists the reached polygon last.
    const dtPolyRef ref = visited[visitedCount - 1];

    // With no path to preserve, putting the agent down afresh is enough; this also zeroes its
    // velocity.
    const unsigned char target = ag->targetState;
    if (target == DT_CROWDAGENT_TARGET_NONE || target == DT_CROWDAGENT_TARGET_FAILED ||
        target == DT_CROWDAGENT_TARGET_VELOCITY) {
        Place(*ag, ref, reached);
        return true;
    }
    // Walking somewhere: the polygons crossed lead back into the corridor, so prepend them and
    // the path (or the path being planned from the old place) stays valid.
    dtPolyRef path[kMaxPath];
    int pathCount = std::min(ag->corridor.getPathCount(), kMaxPath);
    std::copy_n(ag->corridor.getPath(), pathCount, path);
    // With a path A B C, sliding from A into B leaves B C, while sliding sideways into D gives D A
    // B C.
    pathCount = dtMergeCorridorStartMoved(path, pathCount, kMaxPath, visited, visitedCount);
    float end[3];
    // The target has to be saved first, since the reset below overwrites it with the reached
    // point; setCorridor then restores it along with the merged path.
    dtVcopy(end, ag->corridor.getTarget());
    ag->corridor.reset(ref, Ptr(reached));
    ag->corridor.setCorridor(end, path, pathCount);
    dtVcopy(ag->npos, Ptr(reached));
    // The wall segments were gathered around the old place. Velocity stays as it is, so a walking
    // agent does not halt.
    ag->boundary.reset();
    return true;
}

void NavCrowd::SetSpeed(AgentId id, float speed) {
    Impl& m = *m_impl;
    Impl::Slot* slot = m.Find(id);
    if (!slot) return;
    if (!NonNegative(speed)) {
        Log::Warning("Navigation agent speed " + std::to_string(speed) +
                     " ignored: it must be a finite number, 0 or more");
        return;
    }
    // Kept in the slot even while switched off, so that SetEnabled adds the agent back with the
    // new speed.
    slot->params.speed = speed;
    if (slot->crowdIndex >= 0) {
        // This rebuilds all parameters, including the avoidance flag that Update may have cleared
        // for a standing agent; the next Update sets that flag again to fit.
        const dtCrowdAgentParams params = ToDetourParams(slot->params, m.settings);
        m.crowd->updateAgentParameters(slot->crowdIndex, &params);
    }
}

void NavCrowd::SetEnabled(AgentId id, bool enabled) {
    Impl& m = *m_impl;
    Impl::Slot* slot = m.Find(id);
    if (!slot || enabled == (slot->crowdIndex >= 0)) return;
    // Switching either way drops the destination, so an agent that comes back stands until it is
    // sent somewhere.
    slot->walk = Walk::None;
    if (!enabled) {
        // Read before the removal, after which the crowd index no longer belongs to this agent.
        slot->position = ToVec3(m.Agent(slot)->npos);
        m.crowd->removeAgent(slot->crowdIndex);
        slot->crowdIndex = -1;
        return;
    }
    // Every live slot holds at most one crowd place, so there is always one free.
    const dtCrowdAgentParams params = ToDetourParams(slot->params, m.settings);
    slot->crowdIndex = m.crowd->addAgent(Ptr(slot->position), &params);
}

void NavCrowd::Update(float dt) {
    Impl& m = *m_impl;
    if (!m.crowd || !std::isfinite(dt) || dt <= 0.0f) return;
    // Only agents walking to a destination plan their velocity among the others. One that
    // stands (no destination, arrived, switched back on) wants no speed of its own, so the
    // sampling is skipped: most of a crowd's cost when most of it waits (a line, customers at
    // their machines). Walkers still steer around the ones that stand.
    m.slots.ForEachLive([&m](AgentId, Impl::Slot& slot) {
        if (slot.crowdIndex < 0) return;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(slot.crowdIndex);
        const bool plan =
            slot.walk == Walk::Walking && slot.params.avoidance != AvoidanceQuality::None;
        const bool planning = (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
        // The exclusive or flips only this bit, and only when it differs from what is wanted; the
        // separation flag stays as it was set.
        if (plan != planning) ag->params.updateFlags ^= DT_CROWD_OBSTACLE_AVOIDANCE;
    });
    m.crowd->update(dt, nullptr);
    // Arrival: within the stopping distance, or at the end of the path (Detour drops the last
    // corner once the agent stands on it).
    m.slots.ForEachLive([&m](AgentId, Impl::Slot& slot) {
        if (slot.crowdIndex < 0 || slot.walk != Walk::Walking) return;
        const dtCrowdAgent* ag = m.crowd->getAgent(slot.crowdIndex);
        // Arrival is judged only on a valid target. While the path is still being planned there
        // may be no corners yet, which would otherwise look like standing at the end.
        if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            m.crowd->resetMoveTarget(slot.crowdIndex);
            slot.walk = Walk::Failed;
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   (ag->ncorners == 0 || PathLeft(*ag) <= slot.params.stoppingDistance)) {
            // Without this the agent would keep steering towards the exact end point after it
            // counts as arrived.
            m.crowd->resetMoveTarget(slot.crowdIndex);
            slot.walk = Walk::Arrived;
        }
    });
}

// An unknown id gives the origin, which is also a possible real position; Contains tells the two
// apart.
glm::vec3 NavCrowd::Position(AgentId id) const {
    const Impl::Slot* slot = m_impl->Find(id);
    if (const dtCrowdAgent* ag = m_impl->Agent(slot)) return ToVec3(ag->npos);
    return slot ? slot->position : glm::vec3{};
}

glm::vec3 NavCrowd::Velocity(AgentId id) const {
    const dtCrowdAgent* ag = m_impl->Agent(m_impl->Find(id));
    return ag ? ToVec3(ag->vel) : glm::vec3{};
}

bool NavCrowd::IsEnabled(AgentId id) const {
    return m_impl->Agent(m_impl->Find(id)) != nullptr;
}

// False while a path is still being planned, although IsStopped is false then too.
bool NavCrowd::HasPath(AgentId id) const {
    const Impl::Slot* slot = m_impl->Find(id);
    const dtCrowdAgent* ag = m_impl->Agent(slot);
    return ag && slot->walk == Walk::Walking && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavCrowd::RemainingDistance(AgentId id) const {
    const Impl::Slot* slot = m_impl->Find(id);
    const dtCrowdAgent* ag = m_impl->Agent(slot);
    if (!ag || slot->walk != Walk::Walking) return 0.0f;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return PathLeft(*ag);
    // No path yet, so the straight ground distance stands in: 3 across and 4 along gives 5, though
    // the way around walls may be longer.
    return dtVdist2D(ag->npos, Ptr(slot->destination));
}

// A failed walk and a switched-off agent count as stopped; an unknown id does not.
bool NavCrowd::IsStopped(AgentId id) const {
    const Impl::Slot* slot = m_impl->Find(id);
    return slot && slot->walk != Walk::Walking;
}

}  // namespace Engine
