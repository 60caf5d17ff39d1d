/*
 * Checks how variable frame times are turned into a whole number of fixed steps, with the
 * remainder carried to later frames. A table of frame sequences goes through one accumulator per
 * case, so each expected count depends on the frames before it. Two further tests use the default
 * settings, for a steady frame rate and for a reset.
 */
#include "Engine/FixedStepAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Engine::FixedStepAccumulator;

struct FrameCase {
    const char* name;
    // Paired by index with stepsDue, so both lists must have the same length.
    std::vector<float> frames;  // seconds
    std::vector<int> stepsDue;  // per frame
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class FixedStepAccumulatorFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FixedStepAccumulatorFrames, RunsWholeStepsPerFrame) {
    FixedStepAccumulator accumulator(0.02f, 8);
    const FrameCase& c = GetParam();
    ASSERT_EQ(c.frames.size(), c.stepsDue.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_EQ(accumulator.Advance(c.frames[i]), c.stepsDue[i]) << "frame " << i;
        // What is carried over stays below one step, even after a stall or a bad time.
        EXPECT_GE(accumulator.Pending(), 0.0);
        EXPECT_LT(accumulator.Pending(), 0.02);
    }
}

// NaN compares false with everything, so a plain test for negative times would let it through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// In ShortFramesWait the carried time goes 0.01, 0.02 (one step), 0.005, 0.02 (one step). In the
// stall case 1 s is worth 50 steps; 8 run and the rest is dropped, so the next frame gives 1, not
// another 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStepAccumulatorFrames,
    ::testing::Values(FrameCase{"OneStepPerStepLongFrame", {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
                      FrameCase{"ShortFramesWait", {0.01f, 0.01f, 0.005f, 0.015f}, {0, 1, 0, 1}},
                      FrameCase{"LongFrameRunsSeveral", {0.05f, 0.01f}, {2, 1}},
                      FrameCase{"PausedGameRunsNone", {0.0f, 0.0f}, {0, 0}},
                      FrameCase{"BadTimesCountAsZero", {-1.0f, kNaN, 0.02f}, {0, 0, 1}},
                      FrameCase{"StallIsCappedAndDropped", {1.0f, 0.02f}, {8, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixedStepAccumulator, SixtyFramesOfASixtiethMakeFiftySteps) {
    FixedStepAccumulator accumulator;
    int steps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const int due = accumulator.Advance(1.0f / 60.0f);
        EXPECT_LE(due, 1);
        steps += due;
    }
    EXPECT_EQ(steps, 50);
}

// Without the reset, 0.015 + 0.015 = 0.03 s would make one step due.
TEST(FixedStepAccumulator, ResetForgetsPendingTime) {
    FixedStepAccumulator accumulator;
    accumulator.Advance(0.015f);
    accumulator.Reset();
    EXPECT_EQ(accumulator.Advance(0.015f), 0);
}

}  // namespace
