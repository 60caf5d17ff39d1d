#pragma once
// The player's answer on personalised advertising.

#include <cstdint>

namespace Corvane::Advertise {

enum class Consent : std::int32_t { Unknown = 0, Disagree = 1, Agree = 2 };

}  // namespace Corvane::Advertise
