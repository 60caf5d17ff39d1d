/*
 * Builds meshes one unit wide as vertex and index lists, with triangles wound counter-clockwise
 * seen from outside. Cylinder, sphere and capsule lay down rows of vertices from the top and
 * stitch them with JoinRows; the other shapes place their triangles directly. The helpers append
 * to the mesh they are given and derive indices from its current vertex count, so parts can be
 * added one after another. A vertex holds a single normal, so surfaces that meet at a hard edge
 * have separate vertices there.
 */
#include "Engine/Primitives.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace Primitives {

namespace {

constexpr float kTau = glm::two_pi<float>();

std::uint32_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat face centred at `center` with normal n; u and v are half-extent axes with
// cross(u, v) along n, so the corners run counter-clockwise seen from the normal's side.
void AddFace(MeshData& m, glm::vec3 center, glm::vec3 n, glm::vec3 u, glm::vec3 v) {
    const auto a = AddVertex(m, center - u - v, n, {0, 0});
    const auto b = AddVertex(m, center + u - v, n, {1, 0});
    const auto c = AddVertex(m, center + u + v, n, {1, 1});
    const auto d = AddVertex(m, center - u + v, n, {0, 1});
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// Joins rows of a grid of `columns` + 1 vertices each, starting at vertex `first`. Rows run
// from the top down; within a row the angle grows (x = cos, z = sin), which makes (a, b, c)
// below face outwards. Triangles that collapse onto a pole are left out.
void JoinRows(MeshData& m, std::uint32_t first, int rows, int columns, bool topIsPole,
              bool bottomIsPole) {
    // A row has one vertex more than it has columns, because the seam's vertex is stored twice,
    // with u = 0 and u = 1.
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(r) * stride + c;
            const std::uint32_t b = a + 1;
            const std::uint32_t below = a + stride;
            const std::uint32_t belowNext = below + 1;
            // In the first strip a and b both sit on the pole, and in the last strip below and
            // belowNext do, so one triangle of each pair has no area. Nine rows of 16 columns with
            // two poles give 8 * 32 - 32 = 224 triangles.
            if (!(topIsPole && r == 0)) AddTriangle(m, a, b, below);
            if (!(bottomIsPole && r + 2 == rows)) AddTriangle(m, b, belowNext, below);
        }
    }
}

// A flat disc closing a ring; `up` picks which way it faces.
void AddCap(MeshData& m, float y, float radius, int segments, bool up) {
    const glm::vec3 n(0.f, up ? 1.f : -1.f, 0.f);
    // The cap has its own centre and ring instead of reusing the side's, whose normals point
    // outwards rather than up or down.
    const auto center = AddVertex(m, {0.f, y, 0.f}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float t = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec2 d(std::cos(t), std::sin(t));
        // Maps the unit circle into the texture square: direction (1, 0) lands at uv (1, 0.5),
        // whatever the radius.
        AddVertex(m, {d.x * radius, y, d.y * radius}, n, glm::vec2(0.5f) + 0.5f * d);
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = first + i, b = first + i + 1;
        // Growing angles run clockwise seen from above, so the upward cap takes its ring vertices
        // in reverse.
        if (up)
            AddTriangle(m, center, b, a);
        else
            AddTriangle(m, center, a, b);
    }
}

}  // namespace

// Makes six separate faces, 24 vertices and 36 indices, so that each face keeps a flat normal.
MeshData Box() {
    MeshData m;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.f, -1.f}) {
            const glm::vec3 n = axes[axis] * sign;
            // The up axis cannot serve as v on the top and bottom faces: it is parallel to n
            // there, and the cross product below would be zero.
            const glm::vec3 v = axis == 1 ? glm::vec3(0, 0, -sign) : glm::vec3(0, 1, 0);
            // With v perpendicular to n, cross(v, n) gives the u for which cross(u, v) is n again,
            // as AddFace requires, for either sign.
            const glm::vec3 u = glm::cross(v, n);
            AddFace(m, n * 0.5f, n, u * 0.5f, v * 0.5f);
        }
    }
    return m;
}

// A 1 by 1 plate with rounded corners whose top lies at y = 0 and whose body hangs below it. One
// outline is computed once and reused at different radii for the top, the optional bevel, the side
// and the bottom.
MeshData RoundedTile(float cornerRadius, float bevel, int cornerSegments) {
    constexpr float kThickness = 0.2f;
    cornerSegments = std::max(1, cornerSegments);
    cornerRadius = std::clamp(cornerRadius, 0.01f, 0.5f);
    // Staying under the corner radius keeps a positive arc on the inset top ring, and half the
    // thickness leaves a wall below the bevel. A radius of 0.1 with a bevel of 0.5 gives min(0.09,
    // 0.1) = 0.09.
    bevel = std::clamp(bevel, 0.f, std::min(cornerRadius * 0.9f, kThickness * 0.5f));

    // The outline: four corner arcs, angles growing, so that consecutive arcs are joined by
    // the straight edges. Each point keeps its outward direction for the side normals.
    struct OutlinePoint {
        glm::vec2 center;
        glm::vec2 dir;
    };
    std::vector<OutlinePoint> outline;
    // Arc centres sit one radius inside the edge, so the outline reaches exactly 0.5. At a radius
    // of 0.5 the four centres coincide and the plate becomes a disc.
    const float inner = 0.5f - cornerRadius;
    // The order must follow the quadrants that the angles below sweep through, or the outline
    // would cross itself.
    const glm::vec2 centers[4] = {
        {inner, inner}, {-inner, inner}, {-inner, -inner}, {inner, -inner}};
    for (int k = 0; k < 4; ++k) {
        // Both ends of an arc are included, giving 4 * (cornerSegments + 1) points; the gap from
        // one arc's last point to the next arc's first is a straight edge.
        for (int s = 0; s <= cornerSegments; ++s) {
            // Corner k covers the quarter turn starting at k * 90 degrees: k = 1 with s = 2 of 4
            // gives 1.5 quarters, or 135 degrees.
            const float t = (static_cast<float>(k) + static_cast<float>(s) / cornerSegments) *
                            glm::half_pi<float>();
            outline.push_back({centers[k], {std::cos(t), std::sin(t)}});
        }
    }
    const auto n = static_cast<std::uint32_t>(outline.size());
    // Only the radius varies while the centres stay put, so a smaller radius insets arcs and
    // straight edges by the same distance.
    auto at = [&](std::size_t i, float radius) {
        const auto& p = outline[i];
        return p.center + p.dir * radius;
    };
    auto uvOf = [](glm::vec2 xz) { return glm::vec2(xz.x + 0.5f, xz.y + 0.5f); };

    MeshData m;
    // Top face, inset by the bevel.
    const auto top = AddVertex(m, {0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f});
    const auto topRing = static_cast<std::uint32_t>(m.vertices.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        const glm::vec2 p = at(i, cornerRadius - bevel);
        AddVertex(m, {p.x, 0, p.y}, {0, 1, 0}, uvOf(p));
    }
    // The modulo closes the fan from the last outline point back to the first. The next point
    // comes before the current one to face up; the bottom fan uses the opposite order.
    for (std::uint32_t i = 0; i < n; ++i)
        AddTriangle(m, top, topRing + (i + 1) % n, topRing + i);

    // A band between two outline rings (the upper ring first); normals from `normalOf`.
    auto band = [&](float yTop, float rTop, float yBottom, float rBottom, auto normalOf) {
        // Each band adds its own vertices, so the bevel and the side keep different normals on the
        // ring where they meet.
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (std::uint32_t i = 0; i < n; ++i) {
            const glm::vec2 p = at(i, rTop), q = at(i, rBottom);
            const glm::vec3 normal = normalOf(outline[i].dir);
            const float u = static_cast<float>(i) / static_cast<float>(n);
            AddVertex(m, {p.x, yTop, p.y}, normal, {u, 1.f});
            AddVertex(m, {q.x, yBottom, q.y}, normal, {u, 0.f});
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            // Upper and lower vertices alternate, so point i owns first + 2i above and first + 2i
            // + 1 below.
            const std::uint32_t a = first + 2 * i, below = a + 1;
            const std::uint32_t b = first + 2 * ((i + 1) % n), belowNext = b + 1;
            AddTriangle(m, a, b, below);
            AddTriangle(m, b, belowNext, below);
        }
    };
    // The bevel drops as far as it moves outwards, a 45 degree slope, hence equal outward and
    // upward parts in its normal. With no bevel the band would have no area and is skipped.
    if (bevel > 0.f)
        band(0.f, cornerRadius - bevel, -bevel, cornerRadius,
             [](glm::vec2 d) { return glm::normalize(glm::vec3(d.x, 1.f, d.y)); });
    band(-bevel, cornerRadius, -kThickness, cornerRadius,
         [](glm::vec2 d) { return glm::vec3(d.x, 0.f, d.y); });

    // Bottom face: never seen on the ground, but it keeps the plate closed.
    const auto bottom = AddVertex(m, {0, -kThickness, 0}, {0, -1, 0}, {0.5f, 0.5f});
    const auto bottomRing = static_cast<std::uint32_t>(m.vertices.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        const glm::vec2 p = at(i, cornerRadius);
        AddVertex(m, {p.x, -kThickness, p.y}, {0, -1, 0}, uvOf(p));
    }
    for (std::uint32_t i = 0; i < n; ++i)
        AddTriangle(m, bottom, bottomRing + i, bottomRing + (i + 1) % n);
    return m;
}

MeshData Cylinder(int segments) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(3, segments);
    MeshData m;
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? 0.5f : -0.5f;
        // The last column repeats the first position with u = 1, so the texture does not run
        // backwards across the closing segment.
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float t = kTau * u;
            const glm::vec3 d(std::cos(t), 0.f, std::sin(t));
            AddVertex(m, {d.x * 0.5f, y, d.z * 0.5f}, d, {u, 1.f - static_cast<float>(row)});
        }
    }
    JoinRows(m, first, 2, segments, false, false);
    AddCap(m, 0.5f, 0.5f, segments, true);
    AddCap(m, -0.5f, 0.5f, segments, false);
    return m;
}

namespace {

// Rows of a sphere-like surface: polar angle `phi` from the top, each row shifted up or down.
void AddLatLongRows(MeshData& m, int segments, const std::vector<std::pair<float, float>>& rows) {
    for (const auto& [phi, yOffset] : rows) {
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float t = kTau * u;
            // One unit direction serves twice: as the normal, and halved as the position on a
            // sphere of radius 0.5.
            const glm::vec3 n(std::sin(phi) * std::cos(t), std::cos(phi),
                              std::sin(phi) * std::sin(t));
            AddVertex(m, n * 0.5f + glm::vec3(0.f, yOffset, 0.f), n,
                      {u, 1.f - phi / glm::pi<float>()});
        }
    }
}

}  // namespace

MeshData Sphere(int segments, int rings) {
    segments = std::max(3, segments);
    // One ring would leave just the two poles, with no surface between them.
    rings = std::max(2, rings);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= rings; ++r)
        rows.emplace_back(glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings),
                          0.f);
    MeshData m;
    AddLatLongRows(m, segments, rows);
    JoinRows(m, 0, rings + 1, segments, true, true);
    return m;
}

// Two half spheres moved half a unit up and down, making a shape 2 units tall. It goes through
// JoinRows as a single run of rows.
MeshData Capsule(int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    std::vector<std::pair<float, float>> rows;
    const float half = glm::half_pi<float>();
    for (int r = 0; r <= capRings; ++r)
        rows.emplace_back(half * static_cast<float>(r) / static_cast<float>(capRings), 0.5f);
    // Repeats the equator at the lower offset; the strip between the two equators becomes the
    // straight body. Both have v = 0.5, so the texture does not advance along the body.
    for (int r = 0; r <= capRings; ++r)
        rows.emplace_back(half + half * static_cast<float>(r) / static_cast<float>(capRings),
                          -0.5f);
    MeshData m;
    AddLatLongRows(m, segments, rows);
    JoinRows(m, 0, static_cast<int>(rows.size()), segments, true, true);
    return m;
}

MeshData Cone(int segments) {
    segments = std::max(3, segments);
    MeshData m;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    auto sideNormal = [](float t) {
        return glm::normalize(glm::vec3(std::cos(t), 0.5f, std::sin(t)));
    };
    // The apex is stored once per segment, as no single normal suits all sides of the tip. Each
    // copy points along the middle of its segment: with 8 segments the first lies at 22.5 degrees.
    const auto apexFirst = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i < segments; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        AddVertex(m, {0.f, 0.5f, 0.f}, sideNormal(kTau * u), {u, 1.f});
    }
    const auto baseFirst = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float t = kTau * u;
        AddVertex(m, {std::cos(t) * 0.5f, -0.5f, std::sin(t) * 0.5f}, sideNormal(t), {u, 0.f});
    }
    for (int i = 0; i < segments; ++i)
        AddTriangle(m, apexFirst + i, baseFirst + i + 1, baseFirst + i);
    AddCap(m, -0.5f, 0.5f, segments, false);
    return m;
}

MeshData Plane(int subdivisions) {
    subdivisions = std::max(1, subdivisions);
    MeshData m;
    // Cells share their corner vertices: 2 subdivisions give 3 vertices a side, 9 in all, and 8
    // triangles.
    const int side = subdivisions + 1;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(subdivisions);
            const float v = static_cast<float>(j) / static_cast<float>(subdivisions);
            AddVertex(m, {u - 0.5f, 0.f, v - 0.5f}, {0, 1, 0}, {u, v});
        }
    }
    for (int j = 0; j < subdivisions; ++j) {
        for (int i = 0; i < subdivisions; ++i) {
            // The first digit steps along x and the second along z. With side = 3, cell (1, 1) has
            // corners 4, 5, 7 and 8.
            const auto p00 = static_cast<std::uint32_t>(j * side + i);
            const auto p10 = p00 + 1;
            const auto p01 = p00 + static_cast<std::uint32_t>(side);
            const auto p11 = p01 + 1;
            // Going to +z before +x makes the triangle face up.
            AddTriangle(m, p00, p01, p10);
            AddTriangle(m, p10, p01, p11);
        }
    }
    return m;
}

// An upright unit square facing -z. It has no back face, so back-face culling hides it from the +z
// side.
MeshData Quad() {
    MeshData m;
    const glm::vec3 n(0, 0, -1);
    // u grows with x, as seen from the side it faces.
    const auto a = AddVertex(m, {-0.5f, -0.5f, 0.f}, n, {0, 0});
    const auto b = AddVertex(m, {0.5f, -0.5f, 0.f}, n, {1, 0});
    const auto c = AddVertex(m, {0.5f, 0.5f, 0.f}, n, {1, 1});
    const auto d = AddVertex(m, {-0.5f, 0.5f, 0.f}, n, {0, 1});
    // The corners a, b, c, d run counter-clockwise seen from +z, so the triangles take them in
    // reverse to face -z.
    AddTriangle(m, a, c, b);
    AddTriangle(m, a, d, c);
    return m;
}

}  // namespace Primitives
}  // namespace Engine
