#include "NavTileCheck.h"

#include <recastnavigation/DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Engine {
namespace {

// Detour lays a tile out as the header and then each section, every one padded to 4 bytes.
constexpr std::uint64_t Align4(std::uint64_t n) {
    return (n + 3) & ~std::uint64_t{3};
}

// Farther from the origin than any level goes: positions and sizes beyond it overflow the
// crowd's arithmetic.
constexpr float kFar = 1e7f;

bool Finite(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kFar)) return false;
    return true;
}

// Every point inside the bounds, give or take a little: the builder's vertices lie within
// them, its detail heights a hair beyond at most.
bool Inside(const float* v, std::size_t points, const float* bmin, const float* bmax) {
    for (int k = 0; k < 3; ++k) {
        const float slack = 0.5f + 0.01f * (bmax[k] - bmin[k]);
        for (std::size_t i = 0; i < points; ++i)
            if (!(v[3 * i + k] >= bmin[k] - slack && v[3 * i + k] <= bmax[k] + slack))
                return false;
    }
    return true;
}

}  // namespace

std::string NavTileProblem(const unsigned char* data, std::size_t size, int polygonCount) {
    if (size < sizeof(dtMeshHeader)) return "shorter than a tile header";
    // dtAlloc'd memory is aligned for every section; a copy keeps the header read plain.
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC) return "not a Detour tile";
    if (h.version != DT_NAVMESH_VERSION) return "another Detour version's tile";
    if (h.x != 0 || h.y != 0 || h.layer != 0) return "not the tile at the origin";
    if (h.polyCount <= 0 || h.polyCount != polygonCount)
        return "the polygon count does not match";
    if (h.vertCount < 3 || h.vertCount > 0xffff) return "bad vertex count";
    if (h.maxLinkCount < 0 || h.detailMeshCount != h.polyCount || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.bvNodeCount > 2 * h.polyCount)
        return "bad section counts";
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "off-mesh connections";
    if (!Finite(&h.walkableHeight, 3) || !Finite(h.bmin, 3) || !Finite(h.bmax, 3) ||
        !(h.bvQuantFactor > 0.0f) || !std::isfinite(h.bvQuantFactor) ||
        !(h.walkableHeight >= 0.0f && h.walkableRadius >= 0.0f && h.walkableClimb >= 0.0f))
        return "a header number is out of range";
    for (int k = 0; k < 3; ++k)
        if (!(h.bmin[k] <= h.bmax[k])) return "empty bounds";

    // Counts are at most 2^31 each, so the sums below cannot overflow 64 bits.
    const auto count = [](int n) { return static_cast<std::uint64_t>(n); };
    const std::uint64_t vertsAt = Align4(sizeof(dtMeshHeader));
    const std::uint64_t polysAt = vertsAt + Align4(sizeof(float) * 3 * count(h.vertCount));
    const std::uint64_t linksAt = polysAt + Align4(sizeof(dtPoly) * count(h.polyCount));
    const std::uint64_t detailMeshesAt = linksAt + Align4(sizeof(dtLink) * count(h.maxLinkCount));
    const std::uint64_t detailVertsAt =
        detailMeshesAt + Align4(sizeof(dtPolyDetail) * count(h.detailMeshCount));
    const std::uint64_t detailTrisAt =
        detailVertsAt + Align4(sizeof(float) * 3 * count(h.detailVertCount));
    const std::uint64_t bvAt = detailTrisAt + Align4(4 * count(h.detailTriCount));
    const std::uint64_t offMeshAt = bvAt + Align4(sizeof(dtBVNode) * count(h.bvNodeCount));
    const std::uint64_t end =
        offMeshAt + Align4(sizeof(dtOffMeshConnection) * count(h.offMeshConCount));
    if (end != size) return "its counts do not add up to its size";

    const auto* verts = reinterpret_cast<const float*>(data + vertsAt);
    const auto* polys = reinterpret_cast<const dtPoly*>(data + polysAt);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + detailMeshesAt);
    const auto* detailVerts = reinterpret_cast<const float*>(data + detailVertsAt);
    const auto* detailTris = data + detailTrisAt;
    const auto* nodes = reinterpret_cast<const dtBVNode*>(data + bvAt);

    if (!Inside(verts, count(h.vertCount), h.bmin, h.bmax) ||
        !Inside(detailVerts, count(h.detailVertCount), h.bmin, h.bmax))
        return "a vertex is outside the tile's bounds";
    std::uint64_t internalEdges = 0;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        if (p.getType() != DT_POLYTYPE_GROUND) return "a polygon is not ground";
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
            return "a polygon has a bad corner count";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "a polygon corner is past the vertices";
            // Internal neighbours are polygon numbers from 1; external ones carry the flag.
            if (p.neis[j] != 0 && !(p.neis[j] & DT_EXT_LINK)) {
                if (p.neis[j] > h.polyCount) return "a neighbour is past the polygons";
                ++internalEdges;
            }
        }
        // Detour's nearest-point query reads a polygon's detail triangles and their outline
        // edges unchecked: the builder gives every polygon both.
        const dtPolyDetail& d = details[i];
        if (d.triCount == 0) return "a polygon has no detail triangles";
        const std::uint64_t vertBase = d.vertBase, triBase = d.triBase;  // unsigned 32-bit
        if (vertBase + d.vertCount > count(h.detailVertCount) ||
            triBase + d.triCount > count(h.detailTriCount))
            return "a detail mesh is past the detail vertices or triangles";
        bool outlined = false;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = detailTris + 4 * (triBase + t);
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount)
                    return "a detail triangle's corner is past its vertices";
                outlined |= (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        // The nearest point off a polygon is looked for on its detail mesh's outline edges,
        // and read from the first one found unchecked.
        if (!outlined) return "a detail mesh has no outline edge";
    }
    // Neighbours as the builder makes them: another polygon, across the same edge, naming this
    // one back. A polygon its own neighbour sends a ray cast round for ever.
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.neis[j] == 0 || (p.neis[j] & DT_EXT_LINK)) continue;
            const int k = p.neis[j] - 1;
            const dtPoly& q = polys[k];
            const unsigned short a = p.verts[j], b = p.verts[(j + 1) % p.vertCount];
            bool back = false;
            for (int m = 0; m < q.vertCount && !back; ++m)
                back = q.verts[m] == b && q.verts[(m + 1) % q.vertCount] == a &&
                       q.neis[m] == i + 1;
            if (k == i || !back) return "a neighbour does not share its edge";
        }
    }
    // Detour links every internal edge at load; fewer links than that leave edges unlinked.
    if (count(h.maxLinkCount) < internalEdges) return "too few links";
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const int i = nodes[n].i;
        // A leaf names a polygon; an inner node how many nodes its subtree spans.
        if (i >= 0 ? i >= h.polyCount : -static_cast<std::int64_t>(i) > h.bvNodeCount - n)
            return "a bounding-volume node is past the tree";
    }
    return {};
}

}  // namespace Engine
