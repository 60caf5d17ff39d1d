#pragma once
// A moment of time as signed 64-bit ticks of 100 nanoseconds since 0001-01-01 00:00:00 UTC,
// and the binary form the session bookkeeping stores it in ("last_session"): a local time is
// written with bit 63 set, bit 62 clear and the universal moment in bits 0 to 61, so its
// decimal text is negative. Reading any binary form gives back the universal moment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    // 9999-12-31 23:59:59.9999999, the last moment the form holds.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00:00, the system clock's epoch.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks) : m_ticks(ticks) {}

    // The current moment from the system clock, or the fixed moment while one is set.
    static DateTime UtcNow();
    // Makes UtcNow() return `moment` until it is cleared (none): runs that must repeat exactly
    // (the fuzz targets) play at one moment.
    static void FixNow(std::optional<DateTime> moment);

    std::int64_t Ticks() const { return m_ticks; }

    // The binary form of this moment as a local time (bit 63 set, bit 62 clear).
    std::int64_t ToBinaryLocal() const;
    // The universal moment held by a binary form of any kind; none when the ticks lie past the
    // last moment the form holds.
    static std::optional<DateTime> FromBinary(std::int64_t binary);

    // The decimal text of ToBinaryLocal(), as stored.
    std::string ToBinaryText() const;
    // Reads the decimal text of a binary form; none unless the whole text is one 64-bit
    // integer holding a valid moment.
    static std::optional<DateTime> FromBinaryText(std::string_view text);

    // Seconds from `earlier` to this moment (negative when `earlier` is later).
    double SecondsSince(const DateTime& earlier) const;

    friend bool operator==(const DateTime&, const DateTime&) = default;

private:
    std::int64_t m_ticks = 0;
};
