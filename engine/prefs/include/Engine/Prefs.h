#pragma once
// The process-wide current preferences store and the default data directory. The app opens the
// store, owns it and installs it here; the game's settings gateway reads it through Current().

#include <filesystem>
#include <string_view>

namespace Engine {
class PrefsStore;
}

namespace Engine::Prefs {

// Installs the store every Current() call returns; null goes back to the fallback. The caller
// keeps ownership and clears it (SetCurrent(nullptr)) before destroying the store.
void SetCurrent(PrefsStore* store);
// Returns the installed store, or a shared in-memory one when none is installed.
PrefsStore& Current();

// Returns $XDG_DATA_HOME/<app>, or $HOME/.local/share/<app> when it is unset or not absolute
// (./.local/share/<app> without HOME).
std::filesystem::path DefaultDataDir(std::string_view app = "idle-arcade");

}  // namespace Engine::Prefs
