/*
 * Checks each easing curve in the table at its ends, at its midpoint and outside its input range,
 * then samples it finely to find its lowest and highest values.
 */
#include "Engine/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace Engine;

namespace {

struct Curve {
    Ease ease;
    const char* name;
    float half;  // value at t = 0.5
};

// Each In curve and its Out curve mirror each other, so their midpoints add up to 1: 0.125 +
// 0.875, or -0.0876975 + 1.0876975. A new curve needs an entry here to be tested.
constexpr std::array kCurves{
    Curve{Ease::Linear, "Linear", 0.5f},         Curve{Ease::InQuad, "InQuad", 0.25f},
    Curve{Ease::OutQuad, "OutQuad", 0.75f},      Curve{Ease::InCubic, "InCubic", 0.125f},
    Curve{Ease::OutCubic, "OutCubic", 0.875f},   Curve{Ease::InBack, "InBack", -0.0876975f},
    Curve{Ease::OutBack, "OutBack", 1.0876975f},
};

}  // namespace

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.f), 0.f);
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 1.f), 1.f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-6f);
        // Progress outside [0, 1] is clamped.
        EXPECT_FLOAT_EQ(EaseValue(c.ease, -3.f), 0.f);
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 7.f), 1.f);
    }
}

TEST(EaseTest, OnlyTheBackCurvesLeaveTheUnitRangeByAboutATenth) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        float lo = 1.f, hi = 0.f;
        // Both ends are included, so t is exactly 0 and exactly 1 once each. The fine steps bring
        // the samples close enough to the peak for the 0.001 tolerance.
        for (int i = 0; i <= 100000; ++i) {
            const float v = EaseValue(c.ease, static_cast<float>(i) / 100000.f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // InBack dips below zero before rising to 1; OutBack does the reverse and passes 1 before
        // settling on it.
        if (c.ease == Ease::InBack) {
            EXPECT_NEAR(lo, -0.1f, 1e-3f);
            EXPECT_FLOAT_EQ(hi, 1.f);
        } else if (c.ease == Ease::OutBack) {
            EXPECT_NEAR(hi, 1.1f, 1e-3f);
            EXPECT_FLOAT_EQ(lo, 0.f);
        } else {
            EXPECT_FLOAT_EQ(lo, 0.f);
            EXPECT_FLOAT_EQ(hi, 1.f);
        }
    }
}
