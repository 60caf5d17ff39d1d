#pragma once
// Opens a web address in the desktop's browser, through the desktop's opener (xdg-open), as the
// support button of the settings does with its address.
//
// Rules it keeps: only http and https addresses with a host are opened; an address with a
// control character or a blank is refused (scene data is outside input, and an opener hands the
// text on to other programs). The address goes to the opener as one argument
// of its own, started directly (posix_spawnp), never through a shell, and the call does not
// wait for it: the child is reaped in the background.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::UrlOpener {

// Tells whether `url` is an address the opener may open; `reason` says why not.
bool IsWebAddress(std::string_view url, std::string* reason = nullptr);

// Opens an http or https address with the desktop's opener. False, with a warning, when the
// address is refused or the opener cannot be started.
bool OpenURL(std::string_view url);

// Starts a program (argv[0], looked up on PATH) with these arguments, without a shell and
// without waiting for it; returns whether it started. The spawn OpenURL uses unless replaced.
bool SpawnDetached(const std::vector<std::string>& argv);

// Starts a program with these arguments (argv[0] is the program, looked up on PATH); returns
// whether it started. Tests put a recorder in place of the real spawn.
using SpawnFunction = std::function<bool(const std::vector<std::string>& argv)>;
void SetSpawn(SpawnFunction spawn);
// Puts the real spawn back.
void ResetSpawn();

// The program the desktop opens addresses with.
inline constexpr std::string_view kOpener = "xdg-open";

}  // namespace Platform::UrlOpener
