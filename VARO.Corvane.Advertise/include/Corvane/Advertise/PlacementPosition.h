#pragma once
// Where a banner sits: a preset, or Custom with a position (which engines may ignore).

#include <glm/vec2.hpp>

#include <cstdint>

namespace Corvane::Advertise {

enum class PositionType : std::int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
    Custom = 7,
};

struct PlacementPosition {
    PositionType Type = PositionType::Bottom;
    glm::vec2 CustomPosition{0.f, 0.f};

    explicit PlacementPosition(PositionType type) : Type(type) {}

    static const PlacementPosition Top;
    static const PlacementPosition Bottom;
    static const PlacementPosition TopLeft;
    static const PlacementPosition TopRight;
    static const PlacementPosition BottomLeft;
    static const PlacementPosition BottomRight;
    static const PlacementPosition Center;
};

}  // namespace Corvane::Advertise
