/*
 * Turns the command line into an AppOptions, using one list of rows that describe the options and
 * store their values. The rows refer to the fields of the AppOptions handed to GameOptionRows, so
 * that object has to outlive them. Parsing goes from argv to a vector of strings, through the
 * rows, and then to the rules between options, which run once the rows have read everything
 * without an error. The help text and the Markdown table are built from the same rows over a
 * throwaway AppOptions, so a new row reaches the parser and both texts together.
 */
#include "app/GameOptions.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace {

constexpr double c_minFrameTime = 1e-4;  // seconds: a 10 kHz frame
// These two bounds feed both the check in ReadWindowSize and the error text of the --window row,
// so changing one here keeps the two in step.
constexpr long long c_minWindowSide = 64;
constexpr long long c_maxWindowSide = 8192;

// Letters, digits and the marks of language names and POSIX locales; never a path.
bool IsLocaleName(std::string_view text) {
    // An empty name is refused here because the loop below would let it through.
    if (text.empty() || text.size() > 64) return false;
    // The cast matters: isalnum is undefined for a negative char, which a byte of UTF-8 text can
    // be where char is signed.
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' ||
              c == '.' || c == '@' || c == '(' || c == ')'))
            return false;
    // Single dots have to pass for names such as fr_FR.UTF-8, while two in a row would name a
    // parent folder. Slashes have already failed the loop above.
    return text.find("..") == std::string_view::npos;
}

// "L,T,R,B": four whole numbers of pixels, 0 or more.
bool ReadInsets(std::string_view text, std::array<int, 4>& out) {
    // Takes one number off the front of text per turn. A failure part-way leaves the earlier
    // entries of out written, so callers pass a scratch array and copy it once this returns true.
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',');
        // The first three numbers must be followed by a comma and the fourth must not. "1,2,3"
        // fails at i = 2, where no comma is left, and "1,2,3,4,5" fails at i = 3, where one still
        // is.
        if ((i < 3) == (comma == std::string_view::npos)) return false;
        long long v;
        // For the last number comma is npos, so substr takes all that remains. The upper limit
        // also keeps the value within int for the cast below.
        if (!Engine::ReadWholeNumber(text.substr(0, comma), v) || v < 0 || v > 100000) return false;
        out[static_cast<std::size_t>(i)] = static_cast<int>(v);
        text = i < 3 ? text.substr(comma + 1) : std::string_view{};
    }
    return true;
}

// "WxH" in pixels, each side within the bounds.
bool ReadWindowSize(std::string_view text, std::pair<int, int>& out) {
    // Splits at the first x, so "720x1280" gives w = 720 and h = 1280. A further x stays in the
    // height's text and is left for ReadWholeNumber to judge.
    const std::size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string_view::npos || !Engine::ReadWholeNumber(text.substr(0, x), w) ||
        !Engine::ReadWholeNumber(text.substr(x + 1), h))
        return false;
    // Both bounds are inclusive: 64 and 8192 pass, 63 and 8193 do not. The test runs on the long
    // long values, before they are narrowed to int.
    for (long long side : {w, h})
        if (side < c_minWindowSide || side > c_maxWindowSide) return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

}  // namespace

// The rows keep references into o, and the lambdas below capture it the same way, so the returned
// vector must not be used after o is gone. Calling this changes no field; values are stored when a
// row reads its argument.
std::vector<Engine::Option> GameOptionRows(AppOptions& o) {
    using namespace Engine;
    // Stands for "no upper limit" in the frame counts, whose fields are long long.
    constexpr long long c_most = std::numeric_limits<long long>::max();
    // Built ahead of the list because its short alias is set on the finished row.
    Option help = Switch("--help", "print this list of options and exit", o.help);
    help.alias = "-h";
    return {
        help,
        Switch("--headless", "no window, no GPU; fixed frame time", o.headless),
        WholeNumber("--frames", "N", "stop after N frames", "a whole number of frames, 0 or more",
                    o.frames, 0, c_most),
        Number("--seconds", "S", "stop after S seconds of game time",
               "a number of seconds, 0 or more", o.seconds, 0, HUGE_VAL),
        // The frames run on a float frame time: a value that is positive as a double but tiny
        // as a float (1e-300 is 0) would never reach a stop condition.
        Number("--dt", "D", "headless frame time in seconds, 0.0001 to 1 (default 1/60)",
               "a frame time in seconds, from 0.0001 to 1", o.dt, c_minFrameTime, 1),
        Text("--scene", "PATH", "another scene file", o.scene),
        Text("--assets", "DIR", "the assets folder (default: the one the build was made from)",
             o.assets),
        Text("--data-dir", "DIR",
             "where the preferences store lives (default `$XDG_DATA_HOME/idle-arcade`)", o.dataDir),
        Unsigned("--seed", "N", "seed of the shared random generator", "a whole number, 0 or more",
                 o.seed),
        Text("--log", "FILE",
             "write every log line, `LEVEL message`, to FILE (its folder must exist; never a file "
             "the game keeps in the data directory)",
             o.logFile),
        Text("--script", "FILE",
             "play an input script (JSON Lines; `-` reads standard input step by step)", o.script),
        Text("--dump-state", "FILE",
             "write the state dump at the end, `-` for standard output (never a file the game "
             "keeps in the data directory, links included)",
             o.dumpState),
        Switch("--autoplay",
               "a bot plays the level through the player's input (docs/PLAY.md); not with "
               "`--script`; without `--data-dir` in a fresh data folder of its own, removed at "
               "the end",
               o.autoplay),
        Text("--report", "DIR",
             "with `--autoplay`: write `report.json` and `report.png` into DIR (created when "
             "missing)",
             o.report),
        Number("--chaos", "P",
               "with `--autoplay`: random touches mixed into the bot's play on a share P (0 to 1) "
               "of the frames: taps and drags at random screen points, presses on random buttons "
               "that can be pressed, the stick pushed a random way; seeded by `--seed`",
               "a share of frames from 0 to 1", o.chaos, 0, 1),
        // A period far below the frame time would never let the stats' catch-up pass the clock.
        Number("--stats-every", "S",
               "log a `Stats {...}` line every S game seconds, 0.01 to 86400: memory (resident "
               "set, heap in use), live objects, pools, customers, coins lying about (the soak "
               "reads them)",
               "a number of game seconds from 0.01 to 86400", o.statsEvery, 0.01, 86400),
        Text("--screenshot", "FILE",
             "with a window: render, write a PNG at the end, exit (refused with `--headless`)",
             o.screenshot),
        Option{"--audio-out", "", "FILE",
               "write the sound mix as a 48 kHz mono WAV, in the frames' time (headless too; "
               "docs/AUDIO.md; never a file the game keeps in the data directory)",
               "the path of a WAV file to write",
               [&o](std::string_view v) {
                   // A lone "-" is refused here, unlike in --script and --dump-state, where it
                   // means a standard stream. The field stays as it was when the row returns
                   // false.
                   if (v.empty() || v == "-") return false;
                   o.audioOut = std::string(v);
                   return true;
               }},
        WholeNumber("--bench-frames", "N",
                    "with a window (refused with `--headless`): play N frames (the level with 30 "
                    "extra walkers and 300 coins in flight) and print frame-time statistics and "
                    "the time to the menu; the frames are the menu's, with `--autoplay` the bot's "
                    "play",
                    "a whole number of frames, 0 or more", o.benchFrames, 0, c_most),
        Switch("--bench-plain", "with `--bench-frames`: the level alone, without the extras",
               o.benchPlain),
        Choice("--aa", "MODE",
               "edge smoothing: `fxaa` (the default, an edge filter over the scene image), "
               "`msaa` (four samples a pixel) or `none`",
               o.antiAliasing, {"none", "fxaa", "msaa"}),
        Number("--render-scale", "S",
               "the 3D scene's resolution, 0.5 to 1 of the window's (the UI stays at full "
               "resolution)",
               "a factor from 0.5 to 1", o.renderScale, 0.5, 1),
        Option{"--locale", "", "NAME",
               "force a locale: a string file's name (`French`) or a language code (`fr`, "
               "`fr_FR.UTF-8`)",
               "a locale name such as French or fr_FR",
               [&o](std::string_view v) {
                   // Checked before it is stored, so this row never puts a name with a slash or
                   // ".." into o.locale.
                   if (!IsLocaleName(v)) return false;
                   o.locale = std::string(v);
                   return true;
               }},
        Option{"--safe-area", "", "L,T,R,B",
               "keep the UI this many pixels in from the left, top, right and bottom edges (a "
               "phone's notch: `0,88,0,34`)",
               "four pixel insets L,T,R,B, each 0 or more",
               [&o](std::string_view v) {
                   // Read into a local array first, so a bad value such as "0,88,x,34" leaves
                   // o.safeArea unset instead of half filled. "0,88,0,34" gives a top inset of 88
                   // and a bottom inset of 34.
                   std::array<int, 4> insets{};
                   if (!ReadInsets(v, insets)) return false;
                   o.safeArea = insets;
                   return true;
               }},
        Text("--remote-config", "FILE",
             "the published remote values, a regular file of at most 64 MiB (default "
             "`DATA-DIR/remote_config.json`)",
             o.remoteConfig),
        Choice("--consent", "ANSWER", "the tracking-consent prompt's answer for this run",
               o.consent, {"agree", "disagree"}),
        Option{"--window", "", "WxH",
               "the window's size in pixels (default `1280x720`; `720x1280` is a phone held "
               "upright); headless runs lay the UI out for it",
               "WIDTHxHEIGHT in pixels, each from " + std::to_string(c_minWindowSide) + " to " +
                   std::to_string(c_maxWindowSide),
               [&o](std::string_view v) {
                   // The local pair keeps o.window unset when the text is refused, so a reader can
                   // still tell "not given" from a size.
                   std::pair<int, int> size;
                   if (!ReadWindowSize(v, size)) return false;
                   o.window = size;
                   return true;
               }},
    };
}

ParseResult ParseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name. With no further arguments the list is empty and the
    // options keep their defaults.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    // The rows bind to the options inside the result itself. They live in a temporary that ends
    // with the ParseOptions statement, so no row still refers to r when it is returned.
    AppOptions& o = r.options;
    r.error = Engine::ParseOptions(args, GameOptionRows(o));
    // An error from the rows takes precedence, and the rules below are skipped. Callers need to
    // test ok() before they use the options.
    if (!r.error.empty()) return r;
    // The chain reports the first rule broken and no more: --report and --chaos together without
    // --autoplay give the --report message.
    if (o.autoplay && !o.script.empty()) {
        r.error = "--autoplay plays by itself: it takes no --script";
    } else if (!o.report.empty() && !o.autoplay) {
        r.error = "--report is the autoplay run's report: it needs --autoplay";
    } else if (o.chaos > 0 && !o.autoplay) {
        // The field has no "not given" state, so the test is on its value: --chaos 0 passes
        // without --autoplay, while --chaos 0.1 does not.
        r.error = "--chaos mixes random touches into the bot's play: it needs --autoplay";
    }
    return r;
}

std::string Usage(std::string_view program) {
    // Gives the rows fields to bind to while the text is built; it must stay alive until
    // OptionsHelp has returned.
    AppOptions unused;
    return Engine::OptionsHelp(program, GameOptionRows(unused)) +
           "Without options the game opens its window and plays the default scene.\n";
}

std::string OptionsTable() {
    // As in Usage, a default AppOptions that exists for the rows to refer to; no argument is
    // parsed into it.
    AppOptions unused;
    return Engine::OptionsMarkdown(GameOptionRows(unused));
}
