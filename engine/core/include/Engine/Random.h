#pragma once
// The shared random generator. Every random draw of the game comes from here, so a run is
// reproducible from its seed (--seed). Draws are computed by this code, not by the standard
// library's distributions, so that a seed gives the same game on every platform.

#include <cstdint>

namespace Engine::Random {

// Restarts the generator from a seed.
void Seed(std::uint64_t seed);
// Returns a uniform integer in [min, maxExclusive); min when maxExclusive <= min.
int Range(int min, int maxExclusive);
// Returns a uniform float in [min, max], both ends included.
float Range(float min, float max);
// Returns a uniform float in [0, 1], both ends included.
float Value();
// Returns 64 uniform bits.
std::uint64_t Next();

}  // namespace Engine::Random
