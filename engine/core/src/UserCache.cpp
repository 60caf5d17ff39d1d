/*
 * Picks the user's cache folder from the environment and creates folder paths level by level.
 */
#include "Engine/UserCache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace Engine {

std::string UserCacheFolder(std::string_view sub) {
    // A relative value is skipped, as the XDG specification asks.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/idle-arcade/" + std::string(sub);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/idle-arcade/" + std::string(sub);
    return {};
}

bool MakeOwnerOnlyDirectories(const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::path partial;
    for (const auto& part : target) {
        partial /= part;
        if (std::filesystem::is_directory(partial, ec)) continue;
        // Another process may have made the folder since the check, so EEXIST passes; the final
        // test rejects a non-folder.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return std::filesystem::is_directory(target, ec);
}

}  // namespace Engine
