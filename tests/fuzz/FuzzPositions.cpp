// A stored character position ("x;z"): reading never crashes, what reads as a position is
// finite, and the text it writes back is stable: stored floats keep 7 significant digits, so
// the first write may round, but reading and writing that text again changes nothing.

#include "FuzzInput.h"
#include "demand/CharactersManager.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto position = CharactersManager::TextToPosition(Fuzz::Text(data, size));
    if (!position) return 0;
    if (!std::isfinite(position->x) || !std::isfinite(position->z)) std::abort();
    const std::string written = CharactersManager::PositionToText(*position);
    const auto again = CharactersManager::TextToPosition(written);
    if (!again || CharactersManager::PositionToText(*again) != written) std::abort();
    return 0;
}
