#pragma once
// Data assets and text files loaded by name from the assets' "Resources" folder
// ("StateIds" -> Resources/StateIds.json, "Localizations/en" -> Resources/Localizations/en.json).
// Parsed assets are cached and shared read-only.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Resources {

// Sets the assets folder (the one holding "Resources", "scenes" and "templates").
void SetAssetsRoot(const std::filesystem::path& root);
const std::filesystem::path& AssetsRoot();

// Largest file read, bytes: data files are far smaller, and the bound keeps a device
// ("/dev/zero") or a runaway file from filling memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Returns the parsed JSON data asset of that name, or none when it is missing. A file that is
// present but unusable (malformed, too large, too deeply nested) is logged as an error naming
// the file and the JSON path, and reads as none.
const nlohmann::json* LoadJson(std::string_view name);
// Returns the text file of that name (".json" or ".txt"), or none when it is missing.
std::optional<std::string> LoadText(std::string_view name);
// Forgets every cached asset (tests, or after the root changes).
void ClearCache();
// Goes up each time the cache is cleared: what was read from the assets before may be stale.
unsigned CacheSerial();

// Reads a whole regular file of at most maxBytes; none when it cannot be read, is larger or is
// something else (a folder, a FIFO, a device: "is not a regular file"), with the reason in *why
// when given. A FIFO is never waited on.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* why = nullptr,
                                    std::size_t maxBytes = kMaxFileBytes);

}  // namespace Engine::Resources
