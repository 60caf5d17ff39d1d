#pragma once
// An axis-aligned rectangle: lower-left corner and size, y growing upwards.

#include <glm/glm.hpp>

namespace Engine {

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    bool operator==(const Rect&) const = default;

    static Rect MinMax(const glm::vec2& min, const glm::vec2& max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside; a rectangle of negative size holds nothing.
    bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

}  // namespace Engine
