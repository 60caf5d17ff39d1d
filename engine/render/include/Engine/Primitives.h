#pragma once
// Meshes made in code. Each one is centred on the origin (the tile excepted, see below) and
// sized so that a transform's scale is its size in world units. The renderer registers them
// under the names given here; MeshRenderer components name them.

#include "Engine/MeshData.h"

namespace Engine::Primitives {

// "box": a unit cube, flat faces (24 vertices).
MeshData Box();
// "tile": a ground plate with rounded corners and a bevelled top edge: 1 x 1 across, 0.2
// thick, its top face at y = 0 so that what stands on a tile stands at the tile's height.
MeshData RoundedTile(float cornerRadius = 0.12f, float bevel = 0.03f, int cornerSegments = 6);
// "cylinder": diameter 1, height 1, smooth side, flat caps.
MeshData Cylinder(int segments = 24);
// "sphere": diameter 1.
MeshData Sphere(int segments = 24, int rings = 16);
// "capsule": diameter 1, height 2 (half spheres included), along y.
MeshData Capsule(int segments = 24, int capRings = 8);
// "sphere_low", "capsule_low", "cylinder_low": the same shapes at a coarser tessellation, for
// small parts drawn many times (the characters' parts, the coins).
inline constexpr int kLowSegments = 12;
inline constexpr int kLowSphereRings = 8;
inline constexpr int kLowCapsuleCapRings = 4;
// "cone": base diameter 1 at y = -0.5, apex at y = 0.5.
MeshData Cone(int segments = 24);
// "plane": 1 x 1 on the XZ plane facing +y, with `subdivisions` cells a side.
MeshData Plane(int subdivisions = 1);
// "quad": 1 x 1 on the XY plane facing -z (towards a camera behind it).
MeshData Quad();

}  // namespace Engine::Primitives
