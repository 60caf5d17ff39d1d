#pragma once
// The game binary's options: the fields they fill and their rows (Engine/Options.h), from
// which the parser, `--help` and the table of docs/OPTIONS.md all come.

#include "Engine/Options.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::optional<long long> frames;  // stop after this many frames
    std::optional<double> seconds;    // stop after this much game time
    double dt = 1.0 / 60.0;           // headless frame time, seconds
    std::string scene;                // scene file; empty for the default scene
    std::string assets;               // assets folder; empty for the build's own
    std::string dataDir;              // preferences folder; empty for the user's data dir
    std::optional<std::uint64_t> seed;
    std::string logFile;
    std::string script;                    // input script file, "-" for standard input
    std::string dumpState;                 // state dump file at the end, "-" for standard output
    bool autoplay = false;                 // the bot plays the level
    std::string report;                    // autoplay report folder; empty for none
    std::string screenshot;                // PNG written at the end (window only)
    std::string audioOut;                  // WAV of the mix, in the frames' time; empty for none
    std::optional<long long> benchFrames;  // window benchmark: play this many frames
    bool benchPlain = false;               // the benchmark without its extra walkers and coins
    std::string antiAliasing;              // "none", "fxaa" or "msaa"; empty for the default
    std::optional<double> renderScale;     // the 3D scene's resolution factor, 0.5 to 1
    std::string remoteConfig;  // published remote values; empty for DATA-DIR/remote_config.json
    std::string consent;       // tracking-consent answer: "agree", "disagree", or "" (none given)
    // Forced locale: a string file's name ("French") or a language code / POSIX locale ("fr",
    // "fr_FR.UTF-8"); empty leaves the choice to the game and the device.
    std::string locale;
    // Safe-area insets in pixels from the left, top, right and bottom edges (a phone's notch).
    std::optional<std::array<int, 4>> safeArea;
    // Window size in pixels ("--window 720x1280"); headless runs lay the UI out for it too.
    std::optional<std::pair<int, int>> window;
    // With autoplay: the share of frames (0 to 1) on which a random touch begins (a tap or a
    // drag at a random screen point, a press on a random button of an open view, or the stick
    // pushed a random way), mixed into the bot's play; 0 for none.
    double chaos = 0.0;
    // Game seconds between two "Stats" log lines (memory, pools, live objects); none when unset.
    std::optional<double> statsEvery;
    bool help = false;
};

// The rows, bound to the fields of options.
std::vector<Engine::Option> GameOptionRows(AppOptions& options);

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the command line is good
    bool ok() const { return error.empty(); }
};

// The rows' reading, then the rules between options (--report needs --autoplay, ...).
ParseResult ParseCommandLine(const std::vector<std::string>& args);
ParseResult ParseCommandLine(int argc, char** argv);
std::string Usage(std::string_view program);
// The options' table of docs/OPTIONS.md.
std::string OptionsTable();
