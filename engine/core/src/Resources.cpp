/*
 * Loads text and JSON assets by name from the Resources folder under one process-wide root; while
 * the root is unset, paths are relative to the working directory. Both loaders check the name and
 * read through ReadFile. LoadJson then parses and caches the result, while LoadText goes to the
 * disk on every call. Changing the root empties the cache, which destroys the documents LoadJson
 * returned pointers to.
 */
#include "Engine/Resources.h"

#include "Engine/JsonFile.h"
#include "Engine/LoadError.h"
#include "Engine/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>

namespace Engine::Resources {
namespace {

std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

// std::less<> allows lookup by string_view without building a string. Map nodes stay put, so
// pointers to cached documents survive later insertions.
std::map<std::string, nlohmann::json, std::less<>>& Cache() {
    static std::map<std::string, nlohmann::json, std::less<>> cache;
    return cache;
}

// Resource names never leave the Resources folder: no absolute paths, no "..".
bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    const std::filesystem::path p{std::string(name)};
    if (p.is_absolute()) return false;
    // Compares whole path components: "a..b" passes, "a/../b" does not.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

void SetAssetsRoot(const std::filesystem::path& root) {
    Root() = root;
    // Cache keys leave out the root, so documents from the old root would otherwise still be
    // found.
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
    // Lets a holder of a LoadJson pointer detect that it dangles: CacheSerial() then differs from
    // the value noted at loading.
    ++Serial();
    Cache().clear();
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* why,
                                    std::size_t maxBytes) {
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Whole mebibytes read better: 3145728 gives "3 MiB", while 1000 gives "1000 bytes".
    const std::string tooLarge = maxBytes % (std::size_t{1} << 20) == 0
                                     ? "larger than " + std::to_string(maxBytes >> 20) + " MiB"
                                     : "larger than " + std::to_string(maxBytes) + " bytes";
    // Opened without blocking, so that a FIFO with no writer cannot hold the program, and then
    // judged by what was opened: only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail("cannot be read");
    // Closes the descriptor on every return below, including the failures.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail("cannot be read");
    if (S_ISDIR(info.st_mode)) return fail("is a folder");
    if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return fail(tooLarge);
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data arrived; try again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail("cannot be read");
        if (got == 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the bound all the same.
        if (text.size() > maxBytes) return fail(tooLarge);
    }
    return text;
}

const nlohmann::json* LoadJson(std::string_view name) {
    auto& cache = Cache();
    // Looking up before the name check is fine, since only names that passed it are ever inserted.
    // Failures are not cached, so the next call tries the disk again.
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
        Log::Error(e.what());
        return nullptr;
    }
}

std::optional<std::string> LoadText(std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    const auto base = Root() / "Resources" / std::string(name);
    // The bare name comes last: "a.txt" is tried as "a.txt.json", "a.txt.txt", then "a.txt".
    for (const char* ext : {".json", ".txt", ""}) {
        auto text = ReadFile(base.string() + ext);
        if (text) return text;
    }
    return std::nullopt;
}

}  // namespace Engine::Resources
