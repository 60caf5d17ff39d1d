#include "Engine/Resources.h"

#include "Engine/Log.h"

#include <fstream>
#include <map>
#include <sstream>

namespace Engine::Resources {
namespace {

std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

std::map<std::string, nlohmann::json, std::less<>>& Cache() {
    static std::map<std::string, nlohmann::json, std::less<>> cache;
    return cache;
}

// Resource names never leave the Resources folder: no absolute paths, no "..".
bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    const std::filesystem::path p{std::string(name)};
    if (p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

void SetAssetsRoot(const std::filesystem::path& root) {
    Root() = root;
    ClearCache();
}

const std::filesystem::path& AssetsRoot() {
    return Root();
}

unsigned& Serial() {
    static unsigned serial = 0;
    return serial;
}

unsigned CacheSerial() {
    return Serial();
}

void ClearCache() {
    ++Serial();
    Cache().clear();
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const nlohmann::json* LoadJson(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return &it->second;
    if (!IsSafeName(name)) return nullptr;
    const auto path = Root() / "Resources" / (std::string(name) + ".json");
    auto text = ReadFile(path);
    if (!text) return nullptr;
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        Log::Error(path.string() + ": not valid JSON");
        return nullptr;
    }
    return &cache.emplace(std::string(name), std::move(parsed)).first->second;
}

std::optional<std::string> LoadText(std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    const auto base = Root() / "Resources" / std::string(name);
    for (const char* ext : {".json", ".txt", ""}) {
        auto text = ReadFile(base.string() + ext);
        if (text) return text;
    }
    return std::nullopt;
}

}  // namespace Engine::Resources
