#pragma once
// An RGBA colour with components from 0 to 1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Parses "#RRGGBB" or "#RRGGBBAA"; none for anything else.
    static std::optional<Color> FromHex(std::string_view hex);
    // "#RRGGBBAA".
    std::string ToHex() const;
    // Writes R, G, B, A as bytes (vertex colours, pixels).
    void ToBytes(std::uint8_t out[4]) const;
    // One component as a byte: clamped to 0..1, then rounded to the nearest of 0..255.
    static std::uint8_t ComponentByte(float component);
    static Color Lerp(const Color& a, const Color& b, float t);
};

}  // namespace Engine
