/*
 * Pairs a size preset with a vector for the custom case, and declares one shared constant for each
 * preset.
 */
#pragma once
// The size of a banner: a preset, or Custom with a size.

#include <glm/vec2.hpp>

#include <cstdint>

namespace Corvane::Advertise {

enum class SizeType : std::int32_t {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    SmartBanner = 4,
    Skycrapper = 5,
    Adaptive = 6,
    Custom = 7,
};

struct PlacementSize {
    SizeType Type = SizeType::Banner;
    glm::vec2 CustomSize{0.f, 0.f};

    // Sets the preset only: with SizeType::Custom, CustomSize stays 0 by 0 until the caller
    // assigns it, which is why Custom has no constant below.
    explicit PlacementSize(SizeType type) : Type(type) {}

    static const PlacementSize Banner;
    static const PlacementSize MediumRectangle;
    static const PlacementSize IABBanner;
    static const PlacementSize Leaderboard;
    static const PlacementSize SmartBanner;
    static const PlacementSize Skycrapper;
    static const PlacementSize Adaptive;
};

}  // namespace Corvane::Advertise
