/*
 * Draws pseudo-random numbers from one process-wide state, so equal seeds followed by equal calls
 * give equal results. Next advances the state, and Value and both Range functions build on it, so
 * an extra draw anywhere shifts the ones after it.
 */
#include "Engine/Random.h"

namespace Engine::Random {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and well distributed.
struct State {
    std::uint64_t s[4];
};

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

State MakeState(std::uint64_t seed) {
    State st;
    // SplitMix advances seed through its reference, so the four words differ. That keeps the state
    // from being all zeros, from which xoshiro could never leave.
    for (auto& v : st.s)
        v = SplitMix(seed);
    return st;
}

State& Gen() {
    static State state = MakeState(0x5EEDull);
    return state;
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    // k must be 1 to 63; a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Seed(std::uint64_t seed) {
    Gen() = MakeState(seed);
}

std::uint64_t Next() {
    auto& s = Gen().s;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Range(int min, int maxExclusive) {
    // An empty range returns min without using up a draw.
    if (maxExclusive <= min) return min;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t draw;
    // For a span of 10 the limit ends in 610 and UINT64_MAX in 615, so the six highest draws are
    // rejected and each remainder is left equally often.
    do {
        draw = Next();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(draw % span));
}

float Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    const std::uint32_t bits = static_cast<std::uint32_t>(Next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Range(float min, float max) {
    const float v = min + (max - min) * Value();
    // Guard the ends against rounding so the range stays closed.
    if (min <= max) return v < min ? min : (v > max ? max : v);
    // Here the ends are reversed: Range(5, 2) stays within 2 to 5.
    return v > min ? min : (v < max ? max : v);
}

}  // namespace Engine::Random
