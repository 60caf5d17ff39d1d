// Navigation benchmarks: a crowd of 200 agents walking between rooms, through NavCrowd and
// through a bare dtCrowd set up the same way on the same mesh; and navigation-mesh builds.
// Crowd runs have a fixed number of frames, so both sides simulate the same walk.

#include "Engine/NavCrowd.h"
#include "Engine/NavMesh.h"
#include "Engine/NavMeshBuilder.h"
#include "NavDetour.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCommon.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kAgents = 200;
constexpr int kFrames = 3000;  // 50 s of walking
constexpr int kWarmUp = 120;   // frames before timing, so every agent is under way
constexpr int kPoints = 509;   // destinations, a prime so agents do not fall into step

void AddFloor(NavMeshBuilder& builder, float x0, float z0, float x1, float z1) {
    builder.AddBox(glm::translate(glm::mat4(1.0f), {(x0 + x1) / 2, -0.1f, (z0 + z1) / 2}),
                   {x1 - x0, 0.2f, z1 - z0}, NavArea::Walkable);
}
void AddWall(NavMeshBuilder& builder, float x0, float z0, float x1, float z1) {
    builder.AddBox(glm::translate(glm::mat4(1.0f), {(x0 + x1) / 2, 1.5f, (z0 + z1) / 2}),
                   {x1 - x0, 3.0f, z1 - z0}, NavArea::Obstacle);
}

// Three 60 x 60 rooms in a row; each inner wall has two doors 6 wide.
NavMeshBuilder ThreeRooms() {
    NavMeshBuilder builder;
    AddFloor(builder, 0, 0, 180, 60);
    for (const float x : {60.0f, 120.0f}) {
        AddWall(builder, x - 0.25f, 0, x + 0.25f, 12);
        AddWall(builder, x - 0.25f, 18, x + 0.25f, 42);
        AddWall(builder, x - 0.25f, 48, x + 0.25f, 60);
    }
    return builder;
}

// A 300 x 300 level: a floor with a grid of wall pieces, the largest the game is expected to use.
NavMeshBuilder LargeLevel() {
    NavMeshBuilder builder;
    AddFloor(builder, 0, 0, 300, 300);
    for (int i = 1; i < 10; ++i)
        for (int j = 1; j < 10; ++j) {
            const float x = 30.0f * i, z = 30.0f * j;
            AddWall(builder, x - 8, z - 0.25f, x + 8, z + 0.25f);
        }
    return builder;
}

const NavMesh& RoomsMesh() {
    static const NavMesh mesh = [] {
        NavMesh built;
        if (!ThreeRooms().Build(built)) std::abort();
        return built;
    }();
    return mesh;
}

// Fixed pseudo-random points in the rooms, clear of the walls.
const std::vector<glm::vec3>& Points() {
    static const std::vector<glm::vec3> points = [] {
        std::vector<glm::vec3> out;
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        while (static_cast<int>(out.size()) < kPoints) {
            const glm::vec3 p{1.0f + next() * 178.0f, 0.0f, 1.0f + next() * 58.0f};
            if (std::abs(p.x - 60.0f) < 1.5f || std::abs(p.x - 120.0f) < 1.5f) continue;
            out.push_back(p);
        }
        return out;
    }();
    return points;
}

int NextPoint(int agent, int& trip) {
    return (agent * 37 + 101 * ++trip) % kPoints;
}

// Warms up, runs the timed frames and reports how many trips were completed: the same count on
// both sides means both simulated the same walk.
template <class Frame>
void RunWalk(benchmark::State& state, const Frame& frame, const std::vector<int>& trips) {
    for (int i = 0; i < kWarmUp; ++i)
        frame();
    for (auto _ : state)
        frame();
    int arrivals = 0;
    for (const int t : trips)
        arrivals += t - 1;
    state.counters["arrivals"] = arrivals;
}

void BM_NavCrowdUpdate(benchmark::State& state) {
    const auto& points = Points();
    NavCrowd crowd;
    if (!crowd.Init(RoomsMesh())) std::abort();
    std::vector<AgentId> ids;
    std::vector<int> trips(kAgents, 0);
    for (int i = 0; i < kAgents; ++i) {
        ids.push_back(crowd.AddAgent(points[i]));
        crowd.SetDestination(ids[i], points[NextPoint(i, trips[i])]);
    }
    const auto frame = [&] {
        crowd.Update(kDt);
        for (int i = 0; i < kAgents; ++i)
            if (crowd.IsStopped(ids[i]))
                crowd.SetDestination(ids[i], points[NextPoint(i, trips[i])]);
    };
    RunWalk(state, frame, trips);
}
BENCHMARK(BM_NavCrowdUpdate)->Iterations(kFrames)->Repetitions(3)->Unit(benchmark::kMicrosecond);

void BM_BareDtCrowdUpdate(benchmark::State& state) {
    const auto& points = Points();
    const auto mesh = NavMeshAccess::Get(RoomsMesh());
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    if (!crowd->init(256, 1.0f, mesh->mesh)) std::abort();
    SetAvoidanceConfigs(*crowd, NavCrowdSettings{});
    const dtCrowdAgentParams params = ToDetourParams(AgentParams{}, NavCrowdSettings{});
    const float stoppingDistance = AgentParams{}.stoppingDistance;
    const glm::vec3 extents = NavCrowdSettings{}.searchHalfExtents;
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const dtQueryFilter* filter = crowd->getFilter(0);
    const auto request = [&](int idx, glm::vec3 target) {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(Ptr(target), Ptr(extents), filter, &ref, nearest);
        crowd->requestMoveTarget(idx, ref, nearest);
    };
    std::vector<int> idx;
    std::vector<int> trips(kAgents, 0);
    for (int i = 0; i < kAgents; ++i) {
        idx.push_back(crowd->addAgent(Ptr(points[i]), &params));
        request(idx[i], points[NextPoint(i, trips[i])]);
    }
    const auto arrived = [&](const dtCrowdAgent& ag) {
        if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) return true;
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return false;
        if (ag.ncorners == 0) return true;
        const bool last = ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END;
        return last && ag.ncorners == 1 &&
               dtVdist2D(ag.npos, &ag.cornerVerts[0]) <= stoppingDistance;
    };
    const auto frame = [&] {
        crowd->update(kDt, nullptr);
        for (int i = 0; i < kAgents; ++i)
            if (arrived(*crowd->getAgent(idx[i]))) request(idx[i], points[NextPoint(i, trips[i])]);
    };
    RunWalk(state, frame, trips);
}
BENCHMARK(BM_BareDtCrowdUpdate)->Iterations(kFrames)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// The crowd's settings against cost and the quality of the walk: the same 200 agents over the
// three rooms with one setting changed per row. Besides the frame's time, each row reports the
// trips completed in the timed frames (more: the agents got through faster), the ground
// walked per trip, and the pairs of agents found standing in each other (closer than their two
// radii, counted every tenth frame, outside the timing).
struct CrowdRow {
    const char* name;
    NavCrowdSettings settings;
};

NavCrowdSettings With(float query, float optimisation, AvoidanceSampling medium) {
    NavCrowdSettings s;
    s.collisionQueryRadii = query;
    s.pathOptimizationRadii = optimisation;
    s.sampling[1] = medium;
    return s;
}

const std::vector<CrowdRow>& CrowdRows() {
    static const std::vector<CrowdRow> rows = {
        {"query 12, optimise 30, sampling 5/2/2 (before)", With(12, 30, {5, 2, 2})},
        {"query 8", With(8, 30, {5, 2, 2})},
        {"query 6 (chosen)", With(6, 30, {5, 2, 2})},
        {"query 4", With(4, 30, {5, 2, 2})},
        {"optimise 15", With(12, 15, {5, 2, 2})},
        {"optimise 60", With(12, 60, {5, 2, 2})},
        {"sampling 5/2/1", With(12, 30, {5, 2, 1})},
        {"sampling 5/1/2", With(12, 30, {5, 1, 2})},
        {"sampling 7/2/2", With(12, 30, {7, 2, 2})},
        {"sampling 7/2/3", With(12, 30, {7, 2, 3})},
        {"query 8, sampling 5/2/1", With(8, 30, {5, 2, 1})},
        {"query 6, sampling 5/2/1", With(6, 30, {5, 2, 1})},
    };
    return rows;
}

void BM_CrowdSettings(benchmark::State& state) {
    const CrowdRow& row = CrowdRows()[static_cast<size_t>(state.range(0))];
    state.SetLabel(row.name);
    const auto& points = Points();
    NavCrowd crowd;
    if (!crowd.Init(RoomsMesh(), row.settings)) std::abort();
    const float radius = AgentParams{}.radius;
    std::vector<AgentId> ids;
    std::vector<int> trips(kAgents, 0);
    std::vector<glm::vec3> last(kAgents);
    for (int i = 0; i < kAgents; ++i) {
        ids.push_back(crowd.AddAgent(points[i]));
        crowd.SetDestination(ids[i], points[NextPoint(i, trips[i])]);
        last[i] = crowd.Position(ids[i]);
    }
    const auto frame = [&] {
        crowd.Update(kDt);
        for (int i = 0; i < kAgents; ++i)
            if (crowd.IsStopped(ids[i]))
                crowd.SetDestination(ids[i], points[NextPoint(i, trips[i])]);
    };
    for (int i = 0; i < kWarmUp; ++i)
        frame();
    const std::vector<int> tripsBefore = trips;
    for (int i = 0; i < kAgents; ++i)
        last[i] = crowd.Position(ids[i]);
    double walked = 0.0;
    long long overlaps = 0;
    long long frames = 0;
    for (auto _ : state) {
        frame();
        state.PauseTiming();
        for (int i = 0; i < kAgents; ++i) {
            const glm::vec3 p = crowd.Position(ids[i]);
            walked += glm::length(glm::vec2(p.x - last[i].x, p.z - last[i].z));
            last[i] = p;
        }
        if (++frames % 10 == 0)
            for (int i = 0; i < kAgents; ++i)
                for (int j = i + 1; j < kAgents; ++j) {
                    const glm::vec3 d = last[i] - last[j];
                    if (d.x * d.x + d.z * d.z < 4.0f * radius * radius) ++overlaps;
                }
        state.ResumeTiming();
    }
    int arrivals = 0;
    for (int i = 0; i < kAgents; ++i)
        arrivals += trips[i] - tripsBefore[i];
    state.counters["arrivals"] = arrivals;
    state.counters["m_per_trip"] = arrivals ? walked / arrivals : 0.0;
    state.counters["overlaps_per_check"] =
        static_cast<double>(overlaps) / static_cast<double>(frames / 10);
}
BENCHMARK(BM_CrowdSettings)
    ->DenseRange(0, 11)
    ->ArgName("row")
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_BuildFloor100(benchmark::State& state) {
    NavMeshBuilder builder;
    AddFloor(builder, 0, 0, 100, 100);
    for (auto _ : state) {
        NavMesh mesh;
        if (!builder.Build(mesh)) std::abort();
        benchmark::DoNotOptimize(mesh.PolygonCount());
    }
}
BENCHMARK(BM_BuildFloor100)->Unit(benchmark::kMillisecond);

void BM_BuildThreeRooms(benchmark::State& state) {
    const NavMeshBuilder builder = ThreeRooms();
    for (auto _ : state) {
        NavMesh mesh;
        if (!builder.Build(mesh)) std::abort();
        benchmark::DoNotOptimize(mesh.PolygonCount());
    }
}
BENCHMARK(BM_BuildThreeRooms)->Unit(benchmark::kMillisecond);

void BM_BuildLargeLevel(benchmark::State& state) {
    const NavMeshBuilder builder = LargeLevel();
    int polygons = 0;
    for (auto _ : state) {
        NavMesh mesh;
        if (!builder.Build(mesh)) std::abort();
        polygons = mesh.PolygonCount();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildLargeLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Engine
