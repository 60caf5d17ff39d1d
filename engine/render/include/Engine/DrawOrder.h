#pragma once
// The order in which the renderer draws the opaque meshes.
//
// Each opaque instance belongs to a group (its mesh and texture); a group's instances are
// drawn by one instanced call, so they stay together. The groups go nearest first: ordered by
// how far their farthest instance reaches from the camera, and each group's instances near
// first. What lies in front is then in the depth buffer before what it hides, whose pixels
// fail the depth test and skip their shading and writes (on a software rasteriser most of a
// pixel's cost). The large surfaces that everything stands on (floors, walls, the street)
// reach farthest and come last.

#include <cstdint>
#include <vector>

namespace Engine {

struct DrawItem {
    std::uint64_t key = 0;    // the sort key, set by the orderings
    std::uint32_t index = 0;  // into the frame's instance list
    std::uint32_t group = 0;  // mesh slot and texture slot: one instanced call
    float reach = 0.f;        // camera to the far side of the bounding sphere
};

// Sorts opaque items into their drawing order (see above); equal reaches keep the order of
// their indices, so a frame's order does not depend on the sort's whims.
void SortOpaqueNearFirst(std::vector<DrawItem>& items);

}  // namespace Engine
