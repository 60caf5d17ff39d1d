/*
 * Builds small floors, walls and ramps into navigation meshes and checks what comes out: which
 * points lie on the surface, where nearest-point, slide and path queries end, and how refused
 * input is reported. Layouts that several tests query come from the level helpers as shared const
 * meshes, built on first use. Tests with their own geometry fill a local NavMeshBuilder and bake
 * it, either through the Build helper, which expects success, or through the member Build where
 * failure is the point. Table rows stream a name or their numbers into the assertion, so a failure
 * inside a loop tells which row broke.
 */
#include "Engine/Log.h"
#include "Engine/NavMesh.h"
#include "Engine/NavMeshBuilder.h"
#include "NavTestLevels.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace Engine {
namespace {

using namespace Engine::Testing;

// One captured line must carry both the exact level and the fragment: the right words at another
// level do not count, and an empty capture gives false.
bool Logged(const CaptureSink& sink, LogLevel level, const std::string& fragment) {
    for (const auto& line : sink.Lines())
        if (line.level == level && line.message.find(fragment) != std::string::npos) return true;
    return false;
}

struct PointCase {
    const char* name;
    glm::vec3 pos;
    bool onMesh;
};

TEST(NavMeshBuilder, LShapedFloorCoversBothArmsOnly) {
    const NavMesh& mesh = LFloor();
    ASSERT_TRUE(mesh.IsBuilt());
    EXPECT_GT(mesh.PolygonCount(), 0);
    // The surface stays at least 0.5 from floor edges. {9.8, 10.3} is over the far arm but only
    // 0.2 from its edge at x = 10, so it is off; {9.3, 9.3} is about 1 from the inner corner (10,
    // 10), so it is on.
    const PointCase cases[] = {
        {"near arm", {15, 0, 5}, true},
        {"far arm", {5, 0, 15}, true},
        {"corner of the arms", {9.3f, 0, 9.3f}, true},
        {"missing quarter", {15, 0, 15}, false},
        {"inside the radius of the inner corner", {9.8f, 0, 10.3f}, false},
        {"inside the radius of an outer edge", {0.3f, 0, 5}, false},
        {"too far above", {5, 1, 5}, false},
        {"off the level", {25, 0, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mesh.IsOnMesh(c.pos), c.onMesh) << c.name;
}

TEST(NavMeshBuilder, NearestPointLandsOnTheSurface) {
    const NavMesh& mesh = LFloor();
    // Starting 1.5 above the floor, x and z stay as given and only the height drops to the
    // surface.
    const auto above = mesh.NearestPoint({5, 1.5f, 5});
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->x, 5, 1e-3);
    EXPECT_NEAR(above->y, 0, 0.02);
    EXPECT_NEAR(above->z, 5, 1e-3);

    // This point is 1 unit from either arm, so both hold an equally near answer; the check accepts
    // any point on the mesh instead of fixed coordinates.
    const auto fromMissingQuarter = mesh.NearestPoint({11, 0, 11});
    ASSERT_TRUE(fromMissingQuarter);
    EXPECT_TRUE(mesh.IsOnMesh(*fromMissingQuarter));

    // No point is returned when the surface is too far off, here 20 units past the floor in x and
    // z, or when a coordinate is not a number.
    EXPECT_FALSE(mesh.NearestPoint({40, 0, 40}));
    EXPECT_FALSE(mesh.NearestPoint({5, std::nanf(""), 5}));
}

TEST(NavMeshBuilder, ObstaclesBlockTheirWholeOutline) {
    NavMeshBuilder builder;
    AddFloor(builder, 0, 0, 20, 20);
    AddSolid(builder, 9.75f, 4, 10.25f, 16);  // thin wall, thinner than two cells
    AddSolid(builder, 2, 2, 6, 6, 4.0f);      // solid block, hollow to the rasterizer
    AddSolid(builder, 14, 14, 18, 18, 0.3f);  // lower than the climb, still blocks
    const NavMesh mesh = Build(builder);
    // The wall's faces are at x = 9.75 and 10.25. A point at 9.5 is 0.25 from the face, within the
    // 0.5 radius, while 9.0 and 11.0 are 0.75 away and stay walkable. Obstacle tops are no floor
    // either, whether at 4 or at 0.3.
    const PointCase cases[] = {
        {"before the wall", {9.0f, 0, 10}, true},
        {"within the radius of the wall", {9.5f, 0, 10}, false},
        {"in the wall", {10, 0, 10}, false},
        {"behind the wall", {11.0f, 0, 10}, true},
        {"past the wall's end", {10, 0, 2}, true},
        {"inside the block", {4, 0, 4}, false},
        {"on top of the block", {4, 4, 4}, false},
        {"inside the low block", {16, 0, 16}, false},
        {"on top of the low block", {16, 0.3f, 16}, false},
        {"beside the low block", {13, 0, 16}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mesh.IsOnMesh(c.pos), c.onMesh) << c.name;
}

TEST(NavMeshBuilder, MoveAlongSurfaceStopsAtTheWall) {
    const NavMesh& mesh = WalledFloor();
    const auto reached = mesh.MoveAlongSurface({5, 0, 10}, {15, 0, 10});
    ASSERT_TRUE(reached);
    // The near face at 9.75 less the agent's 0.5 gives 9.25; the tolerance allows for the surface
    // being cut in cells.
    EXPECT_NEAR(reached->x, 9.25f, 0.15f);
    EXPECT_NEAR(reached->z, 10, 1e-3);
    EXPECT_NEAR(reached->y, 0, 0.02);

    // At z = 2 the same slide passes the wall's end at z = 4 and reaches its goal.
    const auto clear = mesh.MoveAlongSurface({5, 0, 2}, {15, 0, 2});
    ASSERT_TRUE(clear);
    EXPECT_NEAR(clear->x, 15, 1e-3);

    EXPECT_FALSE(mesh.MoveAlongSurface({40, 0, 40}, {41, 0, 40}));
}

TEST(NavMeshBuilder, MoveAlongSurfaceTakesThePolygonHeight) {
    const NavMesh& mesh = Ramp();
    // Both points are given at y = 0, below the ramp. The result must take its height from the
    // surface: RampHeight(5) is 1.25, so y has to fall between 1.23 and 1.40.
    const auto up = mesh.MoveAlongSurface({1, 0, 2}, {5, 0, 2});
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->x, 5, 1e-3);
    EXPECT_GE(up->y, RampHeight(5) - 0.02f);
    EXPECT_LE(up->y, RampHeight(5) + 0.15f);  // a cell height, plus the rise over half a cell
}

TEST(NavMeshBuilder, SlopesSteeperThanTheMaxAreNotWalked) {
    struct Case {
        float degrees;
        bool walkable;
    };
    // With the default cells a slope also needs its rise over two cells within the climb,
    // which holds up to about 38 degrees.
    for (const Case c : {Case{30, true}, Case{35, true}, Case{50, false}, Case{60, false}}) {
        NavMeshBuilder builder;
        AddFloor(builder, -20, -20, -10, -10);  // keeps the build from failing when the ramp fails
        const glm::mat4 tilt =
            glm::rotate(glm::mat4(1.0f), glm::radians(c.degrees), glm::vec3(0, 0, 1));
        builder.AddBox(tilt, {8, 0.2f, 4}, NavArea::Walkable);
        const NavMesh mesh = Build(builder);
        // The middle of the box's top face, half its 0.2 thickness above the centre, turned with
        // the box. The helper floor ends at x = -10, well away from the ramp, so it cannot answer
        // for it.
        const glm::vec3 topMiddle = glm::vec3(tilt * glm::vec4(0, 0.1f, 0, 1));
        EXPECT_EQ(mesh.IsOnMesh(topMiddle, 0.4f), c.walkable) << c.degrees << " degrees";
    }
}

TEST(NavMeshBuilder, BuildFailuresAreReportedAndKeepTheMesh) {
    // The tweak runs before the builder exists, because the builder takes its settings at
    // construction; the geometry is added afterwards. The reason is a fragment the logged error
    // must contain.
    struct Case {
        const char* name;
        std::function<void(NavMeshBuilder&)> add;
        std::function<void(NavMeshSettings&)> tweak;
        const char* reason;
    };
    const auto floor = [](NavMeshBuilder& b) { AddFloor(b, 0, 0, 10, 10); };
    const auto keep = [](NavMeshSettings&) {};
    // Two reasons are kept apart: with no walkable triangles the input itself is refused, while a
    // floor that erodes away or faces down fails later. A 0.8-wide floor loses 0.5 from each side,
    // so nothing remains.
    const Case cases[] = {
        {"nothing added", [](NavMeshBuilder&) {}, keep, "no walkable geometry"},
        {"only obstacles", [](NavMeshBuilder& b) { AddSolid(b, 0, 0, 4, 4); }, keep,
         "no walkable geometry"},
        {"floor narrower than the agent", [](NavMeshBuilder& b) { AddFloor(b, 0, 0, 0.8f, 0.8f); },
         keep, "no walkable area is left"},
        {"floor facing down",
         [](NavMeshBuilder& b) {
             // The winding decides which way a triangle faces: (0, 1, 3) has edges +x and +z,
             // whose cross product points to -y.
             const glm::vec3 v[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
             const std::uint32_t clockwise[] = {0, 1, 3, 1, 2, 3};
             b.AddTriangles(v, clockwise, NavArea::Walkable);
         },
         keep, "no walkable area is left"},
        {"zero cell size", floor, [](NavMeshSettings& s) { s.cellSize = 0; }, "cellSize"},
        {"not-a-number radius", floor, [](NavMeshSettings& s) { s.agentRadius = std::nanf(""); },
         "agentRadius"},
        {"upright max slope", floor, [](NavMeshSettings& s) { s.agentMaxSlope = 90; },
         "agentMaxSlope"},
        {"level too large for the cell size",
         [](NavMeshBuilder& b) { AddFloor(b, 0, 0, 1000, 10); }, keep, "use a larger cellSize"},
        {"absurdly large level", [](NavMeshBuilder& b) { AddFloor(b, 0, 0, 1e30f, 10); }, keep,
         "use a larger cellSize"},
    };
    NavMeshBuilder good;
    AddFloor(good, 0, 0, 10, 10);
    // The same built mesh is handed to each failing build, so its polygon count and a point on it
    // show that a failure leaves the target untouched.
    NavMesh mesh = Build(good);
    const int polygons = mesh.PolygonCount();
    for (const auto& c : cases) {
        // A fresh capture per case keeps an earlier case's error from satisfying this one.
        ScopedLogCapture log;
        NavMeshSettings settings;
        c.tweak(settings);
        NavMeshBuilder builder(settings);
        c.add(builder);
        EXPECT_FALSE(builder.Build(mesh)) << c.name;
        EXPECT_TRUE(Logged(*log, LogLevel::Error, c.reason)) << c.name;
        EXPECT_TRUE(mesh.IsBuilt()) << c.name;
        EXPECT_EQ(mesh.PolygonCount(), polygons) << c.name;
        EXPECT_TRUE(mesh.IsOnMesh({5, 0, 5})) << c.name;
    }
}

TEST(NavMeshBuilder, BadGeometryIsRejectedWhole) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> indices;
        const char* reason;
    };
    // With three vertices the highest valid index is 2. The four-index row starts with a complete
    // triangle, yet the count must stay 0: a bad batch adds nothing, not even its good part.
    const Case cases[] = {
        {"index past the vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 3}, "index 3"},
        {"indices not in threes", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1, 0}, "4 indices"},
        {"vertex not finite", {{0, 0, 0}, {1, nan, 0}, {0, 0, 1}}, {0, 2, 1}, "not a finite"},
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        NavMeshBuilder builder;
        EXPECT_FALSE(builder.AddTriangles(c.vertices, c.indices, NavArea::Walkable)) << c.name;
        EXPECT_EQ(builder.TriangleCount(), 0) << c.name;
        EXPECT_TRUE(Logged(*log, LogLevel::Error, c.reason)) << c.name;
    }
    ScopedLogCapture log;
    NavMeshBuilder builder;
    // The matrix has not-a-number on its diagonal, so the box's corners are not finite and it is
    // refused like bad triangles.
    EXPECT_FALSE(builder.AddBox(glm::mat4(nan), {1, 1, 1}, NavArea::Walkable));
    EXPECT_EQ(builder.TriangleCount(), 0);
}

// The walk plans with FindPath, the autoplay bot asks only where the way ends: both must agree,
// on a way round a wall, to a point off the surface, and to another island (the way ends at
// the reachable point nearest the goal).
TEST(NavMeshBuilder, PathEndIsTheLastCornerOfThePath) {
    NavMeshBuilder builder;
    AddFloor(builder, 0, 0, 10, 10);
    AddFloor(builder, 15, 0, 25, 10);  // an island beyond a 5-unit gap
    const NavMesh islands = Build(builder);
    struct Case {
        const NavMesh* mesh;
        glm::vec3 from, to;
    };
    const Case cases[] = {
        {&WalledFloor(), {2, 0, 10}, {18, 0, 10}},   // round the wall
        {&WalledFloor(), {2, 0, 2}, {3, 0, 3}},      // a straight step
        {&WalledFloor(), {2, 0, 2}, {21, 0, 10}},    // just off the edge: the nearest point
        {&islands, {2, 0, 5}, {20, 0, 5}},           // the other island: a partial way
        {&islands, {2, 0, 5}, {60, 0, 5}},           // nothing near the goal
        {&LFloor(), {15, 0, 15}, {2, 0, 2}},         // the start off the mesh
    };
    for (const Case& c : cases) {
        const auto corners = c.mesh->FindPath(c.from, c.to);
        const auto end = c.mesh->FindPathEnd(c.from, c.to);
        // Stops the test on a mismatch, so the last corner is read only when the path has one.
        ASSERT_EQ(end.has_value(), !corners.empty()) << c.to.x << ", " << c.to.z;
        if (end) {
            // Compared exactly, with no tolerance: both queries must arrive at the very same
            // point.
            EXPECT_EQ(*end, corners.back()) << c.to.x << ", " << c.to.z;
        }
    }
    // Separately built meshes differ in generation, and 0 belongs to a mesh that was not built.
    EXPECT_NE(islands.Generation(), WalledFloor().Generation());
    EXPECT_NE(islands.Generation(), 0u);
    EXPECT_EQ(NavMesh().Generation(), 0u);
}

}  // namespace
}  // namespace Engine
