/*
 * Reads assets from the Resources folder under the assets root and keeps parsed JSON in memory by
 * name. LoadJson returns a pointer into that cache, which stays valid until ClearCache or
 * SetAssetsRoot empties it; CacheSerial changes each time that happens, so a holder can tell its
 * pointer is stale. LoadText goes to the disk on every call.
 */
#include "Engine/Resources.h"

#include "Engine/JsonFile.h"
#include "Engine/LoadError.h"
#include "Engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace Engine::Resources {
namespace {

std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

std::map<std::string, nlohmann::json, std::less<>>& Cache() {
    // std::less<> lets find take a string_view without building a string, and a map's nodes stay
    // put, so pointers handed out survive later insertions.
    static std::map<std::string, nlohmann::json, std::less<>> cache;
    return cache;
}

// Resource names never leave the Resources folder: no absolute paths, no "..".
bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    const std::filesystem::path p{std::string(name)};
    if (p.is_absolute()) return false;
    // Compares whole path parts: "a/../b" is refused, "..b" is not.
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

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* why,
                                    std::size_t maxBytes) {
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // A bound of 8388608 reads "larger than 8 MiB", one of 1000 "larger than 1000 bytes".
    const std::string tooLarge = maxBytes % (std::size_t{1} << 20) == 0
                                     ? "larger than " + std::to_string(maxBytes >> 20) + " MiB"
                                     : "larger than " + std::to_string(maxBytes) + " bytes";
    std::error_code ec;
    // Tested first because some platforms let a stream open a folder and fail only on reading.
    if (std::filesystem::is_directory(path, ec)) return fail("is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::string text;
    // A regular file tells its size up front; anything else is read until the bound.
    if (const auto size = std::filesystem::file_size(path, ec); !ec) {
        if (size > maxBytes) return fail(tooLarge);
        text.reserve(static_cast<std::size_t>(size));
    }
    char chunk[1 << 16];
    while (in) {
        in.read(chunk, sizeof chunk);
        // The last read usually comes up short and ends the loop; gcount still gives the bytes it
        // got.
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked per chunk, so a source without a known size overshoots the bound by at most one
        // chunk.
        if (text.size() > maxBytes) return fail(tooLarge);
    }
    // Reaching the end also sets failbit, so only badbit marks a real read error.
    if (in.bad()) return fail("cannot be read");
    return text;
}

const nlohmann::json* LoadJson(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return &it->second;
    if (!IsSafeName(name)) return nullptr;
    const auto path = Root() / "Resources" / (std::string(name) + ".json");
    std::string why;
    auto text = ReadFile(path, &why);
    if (!text) {
        // A missing asset is the caller's to report; one that is there but unusable is an error.
        if (std::filesystem::exists(path)) Log::Error(LoadError(path.string(), "", why).what());
        return nullptr;
    }
    try {
        auto parsed = ParseJson(*text, path.string());
        return &cache.emplace(std::string(name), std::move(parsed)).first->second;
    } catch (const LoadError& e) {
        // A failure is not cached; the next call reads the file again.
        Log::Error(e.what());
        return nullptr;
    }
}

std::optional<std::string> LoadText(std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    const auto base = Root() / "Resources" / std::string(name);
    // For "notes.txt" this tries "notes.txt.json", "notes.txt.txt" and then the name itself.
    for (const char* ext : {".json", ".txt", ""}) {
        auto text = ReadFile(base.string() + ext);
        if (text) return text;
    }
    return std::nullopt;
}

}  // namespace Engine::Resources
