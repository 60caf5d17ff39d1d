#pragma once
// The structural check of a Detour tile read from outside the build (the cache file). Detour
// itself checks only a tile's magic and version and then trusts every count and index in it:
// a count raised by one makes it read and write past the tile. Not a public header.

#include <cstddef>
#include <string>

namespace Engine {

// Why the bytes are not a tile this module's builder could have made, or empty when they are
// one: Detour's own header checks (magic, version, one tile at the origin), every section's
// size from its count against the byte count, every index against what it points into (polygon
// corners, neighbours, detail meshes and triangles, bounding-volume nodes), neighbours that
// share their edge and name each other, vertices within the tile's bounds and numbers within a
// level's reach, detail triangles with an outline edge for every polygon (Detour's
// nearest-point query reads the first of each unchecked) and no off-mesh connections (the
// builder makes none). `polygonCount` is the count the cache's own header gives.
std::string NavTileProblem(const unsigned char* data, std::size_t size, int polygonCount);

}  // namespace Engine
