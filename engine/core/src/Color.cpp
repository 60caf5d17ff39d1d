/*
 * Converts colours between hex text, float components and bytes, and blends them; ToHex goes
 * through ToBytes and ComponentByte, so text and pixels round alike.
 */
#include "Engine/Color.h"

#include <algorithm>
#include <cstdio>

namespace Engine {

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (hex.empty() || hex.front() != '#') return std::nullopt;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 1 and the loop overwrites it only for eight digits, so "#RRGGBB" comes out
    // opaque.
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502; ComponentByte turns that
        // back into 128.
        v[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return Color{v[0], v[1], v[2], v[3]};
}

std::string Color::ToHex() const {
    std::uint8_t bytes[4];
    ToBytes(bytes);
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    return buf;
}

void Color::ToBytes(std::uint8_t out[4]) const {
    out[0] = ComponentByte(r);
    out[1] = ComponentByte(g);
    out[2] = ComponentByte(b);
    out[3] = ComponentByte(a);
}

std::uint8_t Color::ComponentByte(float component) {
    // The cast truncates, so adding 0.5 first makes it round: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(component, 0.f, 1.f) * 255.f + 0.5f);
}

Color Color::Lerp(const Color& x, const Color& y, float t) {
    // Keeps the blend between x and y; a t of 1.5 gives y.
    t = std::clamp(t, 0.f, 1.f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

}  // namespace Engine
