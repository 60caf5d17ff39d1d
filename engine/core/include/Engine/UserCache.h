#pragma once
// The game's folder in the user's cache (files it can make again: baked fonts, the last
// navigation mesh), and making such folders readable by their owner only.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// $XDG_CACHE_HOME/idle-arcade/<sub>, else ~/.cache/idle-arcade/<sub>; empty when neither is an
// absolute path (XDG says a relative value is to be ignored).
std::string UserCacheFolder(std::string_view sub);

// Creates each missing folder of `target` with owner-only rights; true when it is a folder now.
bool MakeOwnerOnlyDirectories(const std::filesystem::path& target);

}  // namespace Engine
