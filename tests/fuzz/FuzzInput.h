#pragma once
// The entry point every fuzz target defines. libFuzzer calls it with generated inputs; the
// replay driver (ReplayMain.cpp) calls it with each file of a target's seed corpus, so the
// ordinary test run keeps the targets building and their seeds passing.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace Fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace Fuzz
