/*
 * Converts moments between ticks, the 64-bit binary form and its decimal text. Writing adds the
 * local-time mark to the ticks; reading masks the top two bits away and checks the range.
 */
#include "flow/DateTime.h"

#include "Engine/CharConv.h"
#include <chrono>

namespace {
constexpr std::uint64_t kKindLocal = std::uint64_t{1} << 63;
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
}  // namespace

namespace {
std::optional<DateTime> g_fixedNow;
}

void DateTime::FixNow(std::optional<DateTime> moment) {
    g_fixedNow = moment;
}

DateTime DateTime::UtcNow() {
    if (g_fixedNow) return *g_fixedNow;
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // 100-nanosecond units, as the ticks count.
    const auto units =
        duration_cast<duration<std::int64_t, std::ratio<1, TicksPerSecond>>>(sinceEpoch);
    return DateTime(UnixEpochTicks + units.count());
}

std::int64_t DateTime::ToBinaryLocal() const {
    // The Unix epoch, 621355968000000000 ticks, becomes -8602016068854775808 once bit 63 is set.
    const std::uint64_t bits = kKindLocal | (static_cast<std::uint64_t>(m_ticks) & kTicksMask);
    return static_cast<std::int64_t>(bits);
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t binary) {
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(binary) & kTicksMask);
    // The mask leaves no negative values, but 62 bits reach beyond MaxTicks, so the upper end
    // needs a test.
    if (ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks);
}

std::string DateTime::ToBinaryText() const {
    return std::to_string(ToBinaryLocal());
}

std::optional<DateTime> DateTime::FromBinaryText(std::string_view text) {
    std::int64_t binary = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, binary);
    // from_chars stops at the first character it cannot use, so comparing with the end rejects
    // "12abc".
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return FromBinary(binary);
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    // Subtracting as integers first keeps single ticks that a double could not hold at this size.
    return static_cast<double>(m_ticks - earlier.m_ticks) / TicksPerSecond;
}
