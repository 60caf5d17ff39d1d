#pragma once
// Reading JSON data files (scenes, templates, data assets) within fixed bounds. Every failure
// is a LoadError naming the file and the JSON path where the text went wrong.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Deepest nesting of arrays and objects in a data file. The default level nests 16 deep; the
// bound keeps the recursive readers of the tree well inside the stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses JSON text. Fails on malformed text, on a number beyond the range of a double
// ("1e400") and on nesting deeper than kMaxJsonDepth.
nlohmann::json ParseJson(const std::string& text, const std::string& file);

// Reads a data file (at most Resources::kMaxFileBytes) and parses it.
nlohmann::json ReadJsonFile(const std::filesystem::path& path);

// A key as one step of a JSON pointer: "~" becomes "~0" and "/" becomes "~1".
std::string PointerToken(std::string_view key);

}  // namespace Engine
