#pragma once
// Data assets and text files loaded by name from the assets' "Resources" folder
// ("StateIds" -> Resources/StateIds.json, "Localizations/en" -> Resources/Localizations/en.json).
// Parsed assets are cached and shared read-only.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Resources {

// Sets the assets folder (the one holding "Resources", "scenes" and "templates").
void SetAssetsRoot(const std::filesystem::path& root);
const std::filesystem::path& AssetsRoot();

// Returns the parsed JSON data asset of that name, or none when it is missing. A file that is
// present but malformed is logged as an error and reads as none.
const nlohmann::json* LoadJson(std::string_view name);
// Returns the text file of that name (".json" or ".txt"), or none when it is missing.
std::optional<std::string> LoadText(std::string_view name);
// Forgets every cached asset (tests, or after the root changes).
void ClearCache();
// Goes up each time the cache is cleared: what was read from the assets before may be stale.
unsigned CacheSerial();

// Reads a whole file; none when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace Engine::Resources
