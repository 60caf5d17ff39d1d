/*
 * Drives a NavCrowd over small test levels in fixed steps and checks where agents end up, what
 * refused calls leave unchanged and what is logged. A crowd needs Init with a built mesh before
 * agents can be added. SetDestination sets an agent walking, and the following Update calls plan
 * its path and move it. Move shifts an agent and keeps its destination, Warp places it and drops
 * the destination, and switching it off keeps its position and slot. Ids hold a slot index and a
 * generation, so an old id finds nothing once its slot is reused.
 */
#include "Engine/Log.h"
#include "Engine/NavCrowd.h"
#include "Engine/NavMesh.h"
#include "NavTestLevels.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <limits>

namespace Engine {
namespace {

using namespace Engine::Testing;

// Sixty steps make one second of crowd time, which is how the frame counts in the tests below are
// to be read.
constexpr float kDt = 1.0f / 60.0f;

// Leaves out the height, so an agent resting slightly above the floor does not count as farther
// away.
float GroundDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Steps the crowd until the agent stops or the time runs out; returns the seconds taken.
float WalkUntilStopped(NavCrowd& crowd, AgentId id, float maxSeconds,
                       const std::function<void()>& eachFrame = {}) {
    // A result below maxSeconds means that the agent stopped by itself. An id the crowd does not
    // know never counts as stopped, so it would run to the limit.
    float t = 0.0f;
    while (!crowd.IsStopped(id) && t < maxSeconds) {
        crowd.Update(kDt);
        t += kDt;
        // Called after the step, so it sees the new position and velocity; an empty function is
        // skipped.
        if (eachFrame) eachFrame();
    }
    return t;
}

// Gives each test a crowd of its own, which has no mesh until Start is called.
class CrowdOn : public ::testing::Test {
protected:
    // May be called again on a running crowd, which then begins anew without its agents.
    void Start(const NavMesh& mesh, const NavCrowdSettings& settings = {}) {
        ASSERT_TRUE(crowd.Init(mesh, settings));
    }
    NavCrowd crowd;
};

// The cases share one crowd, so each removes its agent at the end; left behind, it would stand in
// the way of the next. The walk is watched in every frame, as an agent could cut across the
// missing quarter or run too fast and still arrive correctly.
TEST_F(CrowdOn, AgentWalksRoundTheCornerToItsDestination) {
    struct Case {
        const char* name;
        glm::vec3 start, destination;
        float stoppingDistance;
    };
    const Case cases[] = {
        {"round the corner", {18, 0, 5}, {5, 0, 18}, 0.1f},
        {"round the corner, stopping early", {18, 0, 5}, {5, 0, 18}, 1.5f},
        {"along one arm", {2, 0, 2}, {2, 0, 18}, 0.1f},
    };
    const NavMesh& mesh = LFloor();
    Start(mesh);
    for (const auto& c : cases) {
        AgentParams params;
        params.stoppingDistance = c.stoppingDistance;
        const AgentId id = crowd.AddAgent(c.start, params);
        ASSERT_TRUE(crowd.SetDestination(id, c.destination)) << c.name;
        // The agent counts as walking as soon as it has a destination, though its path is only
        // checked after the Update below. Otherwise a loop waiting for it to stop would end before
        // the first step.
        EXPECT_FALSE(crowd.IsStopped(id)) << c.name;
        crowd.Update(kDt);
        EXPECT_TRUE(crowd.HasPath(id)) << c.name;
        // Never shorter than the straight line, and longer where the corner is in the way.
        EXPECT_GE(crowd.RemainingDistance(id), GroundDistance(c.start, c.destination) - 0.1f)
            << c.name;

        // Collected over the walk and checked once at the end, so a bad walk gives one failure and
        // not hundreds.
        int framesOffMesh = 0;
        float topSpeed = 0.0f;
        const float seconds = WalkUntilStopped(crowd, id, 30.0f, [&] {
            if (!mesh.IsOnMesh(crowd.Position(id))) ++framesOffMesh;
            topSpeed = std::max(topSpeed, glm::length(crowd.Velocity(id)));
        });
        EXPECT_LT(seconds, 30.0f) << c.name;
        EXPECT_TRUE(crowd.IsStopped(id)) << c.name;
        EXPECT_FALSE(crowd.HasPath(id)) << c.name;
        // Arriving ends the walk altogether: the distance reads exactly 0 even for the agent that
        // stopped 1.5 short of its destination.
        EXPECT_EQ(crowd.RemainingDistance(id), 0.0f) << c.name;
        EXPECT_LE(GroundDistance(crowd.Position(id), c.destination), c.stoppingDistance + 0.05f)
            << c.name;
        EXPECT_EQ(framesOffMesh, 0) << c.name;
        EXPECT_LE(topSpeed, params.speed + 1e-3f) << c.name;
        crowd.RemoveAgent(id);
    }
}

// The straight line is 13 * sqrt(2), about 18.4. By way of (9.5, 9.5) each half is about 9.6,
// together 19.2, so the path is some 0.85 longer and clears the margin of 0.5.
TEST_F(CrowdOn, PathRoundTheCornerIsLongerThanTheStraightLine) {
    Start(LFloor());
    const AgentId id = crowd.AddAgent({18, 0, 5});
    ASSERT_TRUE(crowd.SetDestination(id, {5, 0, 18}));
    crowd.Update(kDt);
    ASSERT_TRUE(crowd.HasPath(id));
    // Through the inner corner at about (9.5, 9.5) instead of across the missing quarter.
    EXPECT_GT(crowd.RemainingDistance(id), GroundDistance({18, 0, 5}, {5, 0, 18}) + 0.5f);
}

// The offsets of 30 reach far past the floor, and the agent has to end at the edge of the walkable
// surface: 0.625 on the near side and 20 - 0.625 = 19.375 on the far one.
TEST_F(CrowdOn, MoveStopsAtTheEdgeOfTheFloor) {
    struct Case {
        const char* name;
        glm::vec3 offset, expected;
    };
    // From (5, 0, 5) on the L. The surface keeps the radius 0.5 from the floor's edges, and
    // up to a cell (0.25) more, as they are drop-offs: so 0.625 +- 0.13.
    const Case cases[] = {
        {"short move", {0, 0, 3}, {5, 0, 8}},
        {"along the long arm", {30, 0, 0}, {19.375f, 0, 5}},
        {"back", {-30, 0, 0}, {0.625f, 0, 5}},
        {"down", {0, 0, -30}, {5, 0, 0.625f}},
        {"up the other arm", {0, 0, 30}, {5, 0, 19.375f}},
        {"upward offset is ignored", {0, 5, 0}, {5, 0, 5}},
    };
    const NavMesh& mesh = LFloor();
    Start(mesh);
    for (const auto& c : cases) {
        const AgentId id = crowd.AddAgent({5, 0, 5});
        // Being cut short is not a failure: Move returns true when the edge stops the agent, and
        // also when nothing is left of a purely upward offset.
        ASSERT_TRUE(crowd.Move(id, c.offset)) << c.name;
        const glm::vec3 at = crowd.Position(id);
        EXPECT_NEAR(at.x, c.expected.x, 0.13f) << c.name;
        EXPECT_NEAR(at.y, c.expected.y, 0.02f) << c.name;
        EXPECT_NEAR(at.z, c.expected.z, 0.13f) << c.name;
        EXPECT_TRUE(mesh.IsOnMesh(at)) << c.name;
        EXPECT_EQ(crowd.Velocity(id), glm::vec3(0)) << c.name;
        // Moved like a warp: it stays put afterwards.
        crowd.Update(kDt);
        // An Update must not carry on with the shift as if it had been a walking speed.
        EXPECT_LT(glm::distance(crowd.Position(id), at), 1e-3f) << c.name;
        crowd.RemoveAgent(id);
    }
}

// Each Move is level, so any gain in height has to come from the surface. The allowed band is
// lopsided: the agent may float up to 0.15 above the ramp but sink no more than 0.02 below it.
TEST_F(CrowdOn, MoveFollowsTheSurfaceHeight) {
    Start(Ramp());
    const AgentId id = crowd.AddAgent({1, 0.25f, 2});
    // x is where the agent should be after the step, which is why it starts at 1.5 for an agent
    // placed at 1. Steps of 0.5 are exact in a float, so the loop does reach 7.
    for (float x = 1.5f; x <= 7.0f; x += 0.5f) {
        ASSERT_TRUE(crowd.Move(id, {0.5f, 0, 0}));
        EXPECT_NEAR(crowd.Position(id).x, x, 1e-3f);
        EXPECT_GE(crowd.Position(id).y, RampHeight(x) - 0.02f) << "at x " << x;
        EXPECT_LE(crowd.Position(id).y, RampHeight(x) + 0.15f) << "at x " << x;
    }
}

// Shows the difference between the two ways to go: Move follows a straight line and ends at the
// obstacle, while a destination gets a planned path.
TEST_F(CrowdOn, MoveStopsAtAWallAndAPathGoesRoundIt) {
    const NavMesh& mesh = WalledFloor();
    Start(mesh);
    const AgentId id = crowd.AddAgent({5, 0, 10});
    // Without the wall this would end at x 15. It stops near 9.25 and does not slide sideways, so
    // z stays at 10.
    ASSERT_TRUE(crowd.Move(id, {10, 0, 0}));
    EXPECT_NEAR(crowd.Position(id).x, 9.25f, 0.15f);
    EXPECT_NEAR(crowd.Position(id).z, 10, 1e-3f);

    // The same spot that Move could not reach. Counting the frames off the mesh shows that the
    // agent went round the wall and not through it.
    ASSERT_TRUE(crowd.SetDestination(id, {15, 0, 10}));
    int framesOffMesh = 0;
    EXPECT_LT(WalkUntilStopped(crowd, id, 30.0f,
                               [&] {
                                   if (!mesh.IsOnMesh(crowd.Position(id))) ++framesOffMesh;
                               }),
              30.0f);
    EXPECT_LE(GroundDistance(crowd.Position(id), {15, 0, 10}), 0.15f);
    EXPECT_EQ(framesOffMesh, 0);
}

// Unlike Warp, a Move leaves the walk alone: the agent is shifted by 1.5 and goes on to its
// destination from there.
TEST_F(CrowdOn, MoveKeepsTheDestination) {
    struct Case {
        const char* name;
        int framesBefore;
    };
    // Sixty frames are a second of walking. With zero frames no Update has run since
    // SetDestination, so the request itself has to survive the Move.
    const Case cases[] = {{"while walking", 60}, {"before the path is planned", 0}};
    Start(LFloor());
    for (const auto& c : cases) {
        const AgentId id = crowd.AddAgent({2, 0, 5});
        ASSERT_TRUE(crowd.SetDestination(id, {5, 0, 18})) << c.name;
        for (int frame = 0; frame < c.framesBefore; ++frame)
            crowd.Update(kDt);
        // Read after the steps, as the agent may have walked away from where it was added.
        const glm::vec3 before = crowd.Position(id);
        ASSERT_TRUE(crowd.Move(id, {1.5f, 0, 0})) << c.name;
        EXPECT_NEAR(crowd.Position(id).x, before.x + 1.5f, 1e-3f) << c.name;
        EXPECT_FALSE(crowd.IsStopped(id)) << c.name;
        // Without any steps the agent has not started moving, so there is no speed to keep.
        if (c.framesBefore > 0) {
            EXPECT_GT(glm::length(crowd.Velocity(id)), 1.0f) << c.name;  // still walking
        }

        EXPECT_LT(WalkUntilStopped(crowd, id, 30.0f), 30.0f) << c.name;
        EXPECT_LE(GroundDistance(crowd.Position(id), {5, 0, 18}), 0.15f) << c.name;
        crowd.RemoveAgent(id);
    }
}

TEST_F(CrowdOn, WarpPlacesTheAgentAndDropsItsWalk) {
    Start(LFloor());
    const AgentId id = crowd.AddAgent({18, 0, 5});
    ASSERT_TRUE(crowd.SetDestination(id, {2, 0, 5}));
    // A second of walking gives the agent a speed and a path; without them the checks after the
    // Warp would hold even if it dropped nothing.
    for (int frame = 0; frame < 60; ++frame)
        crowd.Update(kDt);
    ASSERT_GT(glm::length(crowd.Velocity(id)), 1.0f);

    ASSERT_TRUE(crowd.Warp(id, {5, 0.8f, 15}));  // above the floor: lands on it
    EXPECT_NEAR(crowd.Position(id).x, 5, 1e-3f);
    EXPECT_NEAR(crowd.Position(id).y, 0, 0.02f);
    EXPECT_NEAR(crowd.Position(id).z, 15, 1e-3f);
    EXPECT_EQ(crowd.Velocity(id), glm::vec3(0));
    EXPECT_TRUE(crowd.IsStopped(id));
    EXPECT_FALSE(crowd.HasPath(id));
    // Half a second more, in which an old destination that was still alive would pull the agent
    // away.
    for (int frame = 0; frame < 30; ++frame)
        crowd.Update(kDt);
    EXPECT_LT(GroundDistance(crowd.Position(id), {5, 0, 15}), 1e-3f);

    // The next destination is planned from the new place.
    ASSERT_TRUE(crowd.SetDestination(id, {15, 0, 5}));
    EXPECT_LT(WalkUntilStopped(crowd, id, 30.0f), 30.0f);
    EXPECT_LE(GroundDistance(crowd.Position(id), {15, 0, 5}), 0.15f);

    // Nowhere near the mesh: refused, the agent stays.
    const glm::vec3 at = crowd.Position(id);
    EXPECT_FALSE(crowd.Warp(id, {40, 0, 40}));
    EXPECT_FALSE(crowd.Warp(id, {std::nanf(""), 0, 0}));
    EXPECT_EQ(crowd.Position(id), at);
}

// Switching off is not removal: the id stays valid and the position stays readable, but orders to
// walk or move are refused and the steps pass the agent by.
TEST_F(CrowdOn, SwitchedOffAgentKeepsItsPlaceAndItsSlot) {
    NavCrowdSettings settings;
    // Room for two, so a third agent shows whether the switched-off one still takes up its place.
    settings.maxAgents = 2;
    Start(LFloor(), settings);
    const AgentId id = crowd.AddAgent({18, 0, 5});
    ASSERT_TRUE(crowd.SetDestination(id, {2, 0, 5}));
    for (int frame = 0; frame < 30; ++frame)
        crowd.Update(kDt);

    crowd.SetEnabled(id, false);
    const glm::vec3 at = crowd.Position(id);
    EXPECT_FALSE(crowd.IsEnabled(id));
    EXPECT_TRUE(crowd.Contains(id));
    EXPECT_EQ(crowd.Velocity(id), glm::vec3(0));
    EXPECT_FALSE(crowd.SetDestination(id, {2, 0, 5}));
    EXPECT_FALSE(crowd.Move(id, {1, 0, 0}));
    for (int frame = 0; frame < 60; ++frame)
        crowd.Update(kDt);
    EXPECT_EQ(crowd.Position(id), at);

    // Switched off, it still holds its place in the crowd.
    ScopedLogCapture log;
    EXPECT_TRUE(static_cast<bool>(crowd.AddAgent({2, 0, 2})));
    // The agent before this one took the last place, so this one has to be turned away although
    // just one of the two is switched on.
    EXPECT_FALSE(static_cast<bool>(crowd.AddAgent({3, 0, 2})));
    EXPECT_EQ(crowd.AgentCount(), 2);

    // Warp is accepted while the agent is off, unlike Move and SetDestination, and decides where
    // it comes back.
    ASSERT_TRUE(crowd.Warp(id, {10, 0, 5}));  // the owner put it elsewhere meanwhile
    crowd.SetEnabled(id, true);
    EXPECT_TRUE(crowd.IsEnabled(id));
    EXPECT_LT(GroundDistance(crowd.Position(id), {10, 0, 5}), 1e-3f);
    EXPECT_TRUE(crowd.IsStopped(id));  // the old destination is gone
    ASSERT_TRUE(crowd.SetDestination(id, {5, 0, 18}));
    EXPECT_LT(WalkUntilStopped(crowd, id, 30.0f), 30.0f);
    EXPECT_LE(GroundDistance(crowd.Position(id), {5, 0, 18}), 0.15f);
}

TEST_F(CrowdOn, SpeedCapsTheVelocity) {
    Start(LFloor());
    for (const float speed : {1.5f, 5.0f}) {
        const AgentId id = crowd.AddAgent({1, 0, 2});
        crowd.SetSpeed(id, speed);
        {
            // Both values are refused with one log line each and must leave the speed set above in
            // force; the walk that follows would show a change. The inner block ends the capture
            // before that walk.
            ScopedLogCapture log;
            crowd.SetSpeed(id, -1.0f);
            crowd.SetSpeed(id, std::numeric_limits<float>::infinity());
            EXPECT_EQ(log->Lines().size(), 2u);
        }
        // Seventeen units and more of straight floor, long enough to reach full speed even at 5.
        ASSERT_TRUE(crowd.SetDestination(id, {19, 0, 2}));
        float topSpeed = 0.0f;
        WalkUntilStopped(crowd, id, 30.0f,
                         [&] { topSpeed = std::max(topSpeed, glm::length(crowd.Velocity(id))); });
        EXPECT_TRUE(crowd.IsStopped(id)) << speed;
        EXPECT_LE(topSpeed, speed + 1e-3f) << speed;
        // The lower bound is needed too, as an agent that merely creeps along would pass the upper
        // one.
        EXPECT_GE(topSpeed, speed * 0.95f) << speed;
        crowd.RemoveAgent(id);
    }
}

// Covers three kinds of dead id: one whose slot has since been reused, the empty id, and one with
// an index far past the slots. Questions answer false or zero, and orders are refused or do
// nothing.
TEST_F(CrowdOn, StaleIdsDoNothing) {
    Start(LFloor());
    const AgentId gone = crowd.AddAgent({5, 0, 5});
    crowd.RemoveAgent(gone);
    const AgentId live = crowd.AddAgent({15, 0, 5});
    // If the new agent had got another slot, the calls below would not prove that the generation
    // is compared, so the test ends here in that case.
    ASSERT_EQ(live.index, gone.index);  // same slot, new generation
    ASSERT_NE(live, gone);

    for (const AgentId stale : {gone, AgentId{}, AgentId{9999, 1}}) {
        EXPECT_FALSE(crowd.Contains(stale));
        EXPECT_FALSE(crowd.Warp(stale, {5, 0, 5}));
        EXPECT_FALSE(crowd.SetDestination(stale, {5, 0, 5}));
        EXPECT_FALSE(crowd.Move(stale, {1, 0, 0}));
        EXPECT_FALSE(crowd.IsEnabled(stale));
        EXPECT_FALSE(crowd.HasPath(stale));
        // False here does not mean walking: a dead id is neither stopped nor under way.
        EXPECT_FALSE(crowd.IsStopped(stale));
        EXPECT_EQ(crowd.RemainingDistance(stale), 0.0f);
        EXPECT_EQ(crowd.Position(stale), glm::vec3(0));
        EXPECT_EQ(crowd.Velocity(stale), glm::vec3(0));
        // These three return nothing, so their effect can be seen just on the live agent, which is
        // checked after the loop.
        crowd.SetSpeed(stale, 1.0f);
        crowd.SetEnabled(stale, false);
        crowd.RemoveAgent(stale);
    }
    // None of that touched the agent now in the slot.
    EXPECT_TRUE(crowd.Contains(live));
    EXPECT_TRUE(crowd.IsEnabled(live));
    EXPECT_EQ(crowd.AgentCount(), 1);
    EXPECT_LT(GroundDistance(crowd.Position(live), {15, 0, 5}), 1e-3f);

    // A new start drops every agent.
    Start(LFloor());
    EXPECT_FALSE(crowd.Contains(live));
    // The same spot in the restarted crowd must give a different id, or a caller still holding the
    // old one would steer the new agent.
    EXPECT_NE(crowd.AddAgent({15, 0, 5}), live);
}

// A place the agent cannot stand on gives a warning, as it can depend on the level; parameters
// that cannot work give an error. Either way the returned id is empty and the crowd stays as it
// was.
TEST_F(CrowdOn, AgentsThatCannotBeAddedAreReported) {
    struct Case {
        const char* name;
        glm::vec3 pos;
        AgentParams params;
        LogLevel level;
    };
    AgentParams noRadius;
    noRadius.radius = 0;
    AgentParams nanSpeed;
    nanSpeed.speed = std::nanf("");
    AgentParams unknownAvoidance;
    // A number cast to the enum, as no regular enumerator would be out of range.
    unknownAvoidance.avoidance = static_cast<AvoidanceQuality>(9);
    const Case cases[] = {
        {"away from the mesh", {40, 0, 40}, {}, LogLevel::Warning},
        {"position not finite", {std::nanf(""), 0, 0}, {}, LogLevel::Warning},
        {"no radius", {5, 0, 5}, noRadius, LogLevel::Error},
        {"speed not finite", {5, 0, 5}, nanSpeed, LogLevel::Error},
        {"avoidance out of range", {5, 0, 5}, unknownAvoidance, LogLevel::Error},
    };
    Start(LFloor());
    for (const auto& c : cases) {
        // Captured anew for each case, so the count of one line belongs to that case alone.
        ScopedLogCapture log;
        EXPECT_FALSE(static_cast<bool>(crowd.AddAgent(c.pos, c.params))) << c.name;
        ASSERT_EQ(log->Lines().size(), 1u) << c.name;
        EXPECT_EQ(log->Lines()[0].level, c.level) << c.name;
    }
    EXPECT_EQ(crowd.AgentCount(), 0);
}

// Uses a bare crowd instead of the fixture, so that calls before a successful Init can be tried.
// The refused agent and the two refused Inits are expected to log one line each, and the Update on
// an unready crowd none.
TEST(NavCrowd, NeedsABuiltMesh) {
    ScopedLogCapture log;
    NavCrowd crowd;
    EXPECT_FALSE(static_cast<bool>(crowd.AddAgent({0, 0, 0})));
    crowd.Update(kDt);
    const NavMesh unbuilt;
    EXPECT_FALSE(crowd.Init(unbuilt));
    NavCrowdSettings none;
    none.maxAgents = 0;
    EXPECT_FALSE(crowd.Init(LFloor(), none));
    EXPECT_EQ(log->Lines().size(), 3u);
}

// The destination is set before the rebuild but no Update has run, so both planning and walking
// take place after the mesh object has changed.
TEST(NavCrowd, KeepsWalkingOnItsMeshAfterARebuild) {
    NavMeshBuilder first;
    AddFloor(first, 0, 0, 20, 20);
    NavMesh mesh = Build(first);
    NavCrowd crowd;
    ASSERT_TRUE(crowd.Init(mesh));
    const AgentId id = crowd.AddAgent({2, 0, 2});
    ASSERT_TRUE(crowd.SetDestination(id, {18, 0, 18}));

    // The new floor lies 100 units away, so a crowd that looked at the rebuilt mesh would find no
    // ground under its agent.
    NavMeshBuilder second;
    AddFloor(second, 100, 100, 110, 110);
    ASSERT_TRUE(second.Build(mesh));
    mesh = NavMesh{};  // gone altogether: the crowd holds its own share
    EXPECT_LT(WalkUntilStopped(crowd, id, 30.0f), 30.0f);
    EXPECT_LE(GroundDistance(crowd.Position(id), {18, 0, 18}), 0.15f);
}

TEST(NavCrowd, RefusesAvoidanceSettingsDetourCannotUse) {
    struct Case {
        const char* what;
        // Breaks one setting of otherwise default ones, so a refusal can be traced to that value.
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*spoil)(NavCrowdSettings&);
    };
    const Case cases[] = {
        {"no query range", [](NavCrowdSettings& s) { s.collisionQueryRadii = 0.0f; }},
        {"NaN optimisation", [](NavCrowdSettings& s) { s.pathOptimizationRadii = std::nanf(""); }},
        {"33 divisions", [](NavCrowdSettings& s) { s.sampling[1].divisions = 33; }},
        {"5 rings", [](NavCrowdSettings& s) { s.sampling[2].rings = 5; }},
        {"depth 0", [](NavCrowdSettings& s) { s.sampling[0].depth = 0; }},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        NavCrowdSettings settings;
        c.spoil(settings);
        NavCrowd crowd;
        EXPECT_FALSE(crowd.Init(LFloor(), settings)) << c.what;
        EXPECT_EQ(log->Lines().size(), 1u) << c.what;
    }
    NavCrowd crowd;
    // The untouched defaults must be accepted, or the refusals above would say nothing about the
    // spoiled values.
    EXPECT_TRUE(crowd.Init(LFloor(), NavCrowdSettings{}));
}

}  // namespace
}  // namespace Engine
