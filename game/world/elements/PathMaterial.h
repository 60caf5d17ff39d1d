#pragma once
// Scene-design data: which material draws each kind of path piece. Nothing reads it in play.

#include "Engine/EnumNames.h"

#include <array>
#include <cstdint>
#include <string>

enum class PathType : std::int32_t {
    None = 0,
    Straight = 1,
    Corner = 2,
    T = 3,
    Cross = 4,
    End = 5
};

template <>
struct Engine::EnumNames<PathType> {
    static constexpr std::array names{"None", "Straight", "Corner", "T", "Cross", "End"};
};

struct PathMaterial {
    PathType Type = PathType::None;
    std::string Material;  // the texture the renderer draws the piece with

    template <class V>
    void Visit(V& v) {
        v("PathType", Type);
        v("Material", Material);
    }
};
