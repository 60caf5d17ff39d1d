#pragma once
// The user's answer on analytics collection. Every engine of this game treats Unknown like
// Agree.

#include <cstdint>

namespace Corvane::Analytics {

enum class Consent : std::int32_t { Unknown = 0, Disagree = 1, Agree = 2 };

}  // namespace Corvane::Analytics
