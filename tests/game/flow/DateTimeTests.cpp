/*
 * Checks the two text conversions the flow stores its values with: moments as signed 64-bit
 * numbers, and floats in a short general form. Both are tested in each direction, and their
 * readers return an empty optional for text they cannot take as a whole. The moments are counted
 * in ticks, ten million to the second.
 */
#include "flow/DateTime.h"
#include "flow/FloatText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// 2024-01-01 00:00:00 UTC.
constexpr std::int64_t kNewYear2024 = 638'396'640'000'000'000;

TEST(DateTimeTest, LocalBinaryFormIsTheNegativeTextOfTheFlaggedTicks) {
    const DateTime moment(kNewYear2024);
    // Bit 63 set, bit 62 clear, the ticks below: ticks - 2^63 as a signed number.
    EXPECT_EQ(moment.ToBinaryLocal(), -8'584'975'396'854'775'808);
    EXPECT_EQ(moment.ToBinaryText(), "-8584975396854775808");
    EXPECT_EQ(DateTime::FromBinaryText(moment.ToBinaryText()), moment);
}

TEST(DateTimeTest, ReadingGivesTheUniversalMomentOfEveryForm) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> ticks;
    } cases[] = {
        {"-8584975396854775808", kNewYear2024},  // local, as the game writes it
        {"638396640000000000", kNewYear2024},    // no kind
        {"5250082658427387904", kNewYear2024},   // universal (bit 62 set)
        {"0", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-8584975396854775808x", std::nullopt},
        {" -8584975396854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},  // beyond 64 bits
        {"4611686018427387903", std::nullopt},   // all 62 bits: past 9999-12-31
    };
    for (const Case& c : cases) {
        const auto read = DateTime::FromBinaryText(c.text);
        // Tests whether a result is expected, not its value, so the text "0" takes the accepting
        // branch with 0 ticks.
        if (c.ticks) {
            ASSERT_TRUE(read) << c.text;
            EXPECT_EQ(read->Ticks(), *c.ticks) << c.text;
        } else {
            EXPECT_FALSE(read) << c.text;
        }
    }
}

TEST(DateTimeTest, NowCountsFromYearOne) {
    const auto unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const DateTime now = DateTime::UtcNow();
    const double sinceEpoch = now.SecondsSince(DateTime(DateTime::UnixEpochTicks));
    // The whole seconds drop up to one second, and the two clocks are read one after the other,
    // hence the margin of 2.
    EXPECT_NEAR(sinceEpoch, static_cast<double>(unixSeconds), 2.0);
    EXPECT_DOUBLE_EQ(DateTime(kNewYear2024 + 1'500'000'000).SecondsSince(DateTime(kNewYear2024)),
                     150.0);
    EXPECT_DOUBLE_EQ(DateTime(kNewYear2024).SecondsSince(DateTime(kNewYear2024 + 10'000'000)),
                     -1.0);
}

TEST(FloatTextTest, GeneralFormWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {240.f, "240"},      {12.5f, "12.5"},         {-3.25f, "-3.25"},       {0.f, "0"},
        {56.25f, "56.25"},   {1234567.8f, "1234568"}, {15000000.f, "1.5E+07"}, {0.0001f, "0.0001"},
        {0.00001f, "1E-05"}, {0.1f, "0.1"},           {1.f / 3, "0.3333333"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
        const auto back = TextToFloat(c.text);
        ASSERT_TRUE(back) << c.text;
        // Seven digits may lose the last bits, so the way back is compared within 4 float steps:
        // 1234567.8f is held as 1234567.75, and 1234568 lies two steps of 0.125 above it.
        EXPECT_FLOAT_EQ(*back, c.value) << c.text;
    }
}

TEST(FloatTextTest, ReadsOnlyWholeNumbers) {
    EXPECT_EQ(TextToFloat("+2.5"), 2.5f);
    EXPECT_EQ(TextToFloat("1.5E+07"), 15000000.f);
    // A valid start is not enough: "1.5x" must not be read as 1.5, nor "1,5" as 1.
    for (const char* bad : {"", "+", "1,5", "1.5 ", "x", "1.5x"})
        EXPECT_FALSE(TextToFloat(bad)) << '"' << bad << '"';
}

}  // namespace
