#include "Engine/Prefs.h"

#include "Engine/PrefsStore.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Engine::Prefs {
namespace {

PrefsStore*& Installed() {
    static PrefsStore* store = nullptr;
    return store;
}

}  // namespace

void SetCurrent(PrefsStore* store) {
    Installed() = store;
}

PrefsStore& Current() {
    if (PrefsStore* store = Installed()) return *store;
    // Code that runs before the app installs its store (tests, tools) still gets a working one.
    static const std::unique_ptr<PrefsStore> fallback = PrefsStore::OpenInMemory();
    return *fallback;
}

std::filesystem::path DefaultDataDir(std::string_view app) {
    // Relative XDG paths are to be ignored, as the base-directory rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / app;
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = home && *home ? std::filesystem::path(home) : ".";
    return base / ".local" / "share" / app;
}

}  // namespace Engine::Prefs
