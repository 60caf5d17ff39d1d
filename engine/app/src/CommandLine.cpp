/*
 * Turns the program's arguments into filled option fields or a single error message, and builds
 * the matching usage text. The argc/argv entry copies the arguments into strings and hands them to
 * the vector overload, which walks them once from left to right. Typed values go through the small
 * strict parsers at the top, which accept a text only when it is used up to its last character.
 * The first bad argument ends the walk with the error set, so a caller has to look at the error
 * before using the options. Rules that tie two options together are checked after the walk, when
 * the order of the arguments no longer matters.
 */
#include "Engine/CommandLine.h"

#include <cctype>
#include "Engine/CharConv.h"
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Engine {
namespace {

// Lower bound of --dt. The error message and its range spell this number out as text, so a change
// here has to be made there too.
constexpr double c_MinFrameTime = 1e-4;  // seconds: a 10 kHz frame

// Reads a signed decimal number. Comparing ptr with the end turns down trailing characters: "12x"
// stops at the x and fails. A value too large for long long fails through ec. from_chars skips no
// blanks and takes no leading plus, so " 5" and "+5" fail as well. Callers may read out only after
// a true result.
bool ParseInteger(std::string_view text, long long& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Same strict reading over the full unsigned 64-bit range, up to 18446744073709551615, which
// ParseInteger could not hold.
bool ParseUnsigned(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.front() == '-') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The character filter runs first because strtod alone would also accept leading blanks, "inf",
// "nan" and hexadecimal such as "0x10".
bool ParseReal(std::string_view text, double& out) {
    if (text.empty()) return false;
    // Only the characters of a plain decimal number; the program never changes its locale
    // from "C", so strtod reads '.' as the decimal point.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return false;
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // The end test catches texts made of allowed characters that are no number: "1e" stops after
    // the 1, and "-" converts nothing. The finite test catches overflow, as "1e999" comes back as
    // infinity.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// Letters, digits and the marks of language names and POSIX locales; never a path.
bool IsLocaleName(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' ||
              c == '.' || c == '@' || c == '(' || c == ')'))
            return false;
    // Single dots have to pass for names such as fr_FR.UTF-8, so a pair of dots is ruled out
    // separately; slashes already failed the character test.
    return text.find("..") == std::string_view::npos;
}

// "L,T,R,B": four whole numbers of pixels, 0 or more.
bool ParseInsets(std::string_view text, std::array<int, 4>& out) {
    // Each round cuts one number off the front of text. With "0,47,0,34" the first three rounds
    // end at a comma and the fourth takes the rest.
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',');
        // Fails when one of the first three numbers has no comma after it ("1,2,3") or when the
        // fourth still has one ("1,2,3,4,5").
        if ((i < 3) == (comma == std::string_view::npos)) return false;
        long long v;
        // The upper bound keeps the later cast to int in range. An empty piece, as in "1,,2,3",
        // fails in ParseInteger, and the short circuit then leaves v unread.
        if (!ParseInteger(text.substr(0, comma), v) || v < 0 || v > 100000) return false;
        out[static_cast<std::size_t>(i)] = static_cast<int>(v);
        text = i < 3 ? text.substr(comma + 1) : std::string_view{};
    }
    return true;
}

// Inclusive limits for each window side, typed long long so that the parsed values are compared
// before they are narrowed to int.
constexpr long long kMinWindowSide = 64;
constexpr long long kMaxWindowSide = 8192;

}  // namespace

ParseResult ParseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

// Returns with an empty error on success. After an error, the options seen before it stay filled
// in. When an option is repeated, the later value overwrites the earlier one. --help only sets its
// flag, so a wrong argument after it is still reported.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the current option's value and moves i onto it, so the loop's
        // own step goes on behind it. The value is taken whatever it looks like, which lets "-"
        // through for standard input, but also makes "--scene --headless" a scene named
        // "--headless". arg still refers to the option afterwards, so messages can name it.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames" || arg == "--bench-frames") {
            // Both frame counts share this check; the option's name picks the field at the end. 0
            // is a valid count.
            if (!value(v)) return r;
            long long n;
            if (!ParseInteger(v, n) || n < 0) {
                r.error = arg + " takes a whole number of frames, 0 or more (got \"" + v + "\")";
                return r;
            }
            (arg == "--frames" ? o.frames : o.benchFrames) = n;
        } else if (arg == "--seconds") {
            if (!value(v)) return r;
            double s;
            if (!ParseReal(v, s) || s < 0) {
                r.error = "--seconds takes a number of seconds, 0 or more (got \"" + v + "\")";
                return r;
            }
            o.seconds = s;
        } else if (arg == "--dt") {
            if (!value(v)) return r;
            double d;
            // The frames run on a float frame time: a value that is positive as a double but
            // tiny as a float (1e-300 is 0) would never reach a stop condition.
            if (!ParseReal(v, d) || d < c_MinFrameTime || d > 1) {
                r.error =
                    "--dt takes a frame time in seconds, from 0.0001 to 1 (got \"" + v + "\")";
                return r;
            }
            o.dt = d;
        } else if (arg == "--seed") {
            if (!value(v)) return r;
            std::uint64_t s;
            if (!ParseUnsigned(v, s)) {
                r.error = "--seed takes a whole number, 0 or more (got \"" + v + "\")";
                return r;
            }
            o.seed = s;
        } else if (arg == "--scene") {
            // Plain text options are written straight into their field with no check of the
            // content here; only a missing value is an error.
            if (!value(o.scene)) return r;
        } else if (arg == "--assets") {
            if (!value(o.assets)) return r;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (arg == "--log") {
            if (!value(o.logFile)) return r;
        } else if (arg == "--script") {
            if (!value(o.script)) return r;
        } else if (arg == "--dump-state") {
            if (!value(o.dumpState)) return r;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--report") {
            if (!value(o.report)) return r;
        } else if (arg == "--chaos") {
            if (!value(v)) return r;
            double share;
            // Both ends are allowed. A share of 0 counts as no chaos in the check after the loop,
            // so it passes without --autoplay.
            if (!ParseReal(v, share) || share < 0 || share > 1) {
                r.error = "--chaos takes a share of frames from 0 to 1 (got \"" + v + "\")";
                return r;
            }
            o.chaos = share;
        } else if (arg == "--stats-every") {
            if (!value(v)) return r;
            double s;
            if (!ParseReal(v, s) || s <= 0) {
                r.error =
                    "--stats-every takes a number of game seconds above 0 (got \"" + v + "\")";
                return r;
            }
            o.statsEvery = s;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (arg == "--bench-plain") {
            o.benchPlain = true;
        } else if (arg == "--aa") {
            if (!value(v)) return r;
            if (v != "none" && v != "fxaa" && v != "msaa") {
                r.error = "--aa takes none, fxaa or msaa (got \"" + v + "\")";
                return r;
            }
            o.antiAliasing = v;
        } else if (arg == "--render-scale") {
            if (!value(v)) return r;
            double s;
            if (!ParseReal(v, s) || s < 0.5 || s > 1) {
                r.error = "--render-scale takes a factor from 0.5 to 1 (got \"" + v + "\")";
                return r;
            }
            o.renderScale = s;
        } else if (arg == "--remote-config") {
            if (!value(o.remoteConfig)) return r;
        } else if (arg == "--consent") {
            if (!value(v)) return r;
            if (v != "agree" && v != "disagree") {
                r.error = "--consent takes agree or disagree (got \"" + v + "\")";
                return r;
            }
            o.consent = v;
        } else if (arg == "--locale") {
            if (!value(v)) return r;
            if (!IsLocaleName(v)) {
                r.error =
                    "--locale takes a locale name such as French or fr_FR (got \"" + v + "\")";
                return r;
            }
            o.locale = v;
        } else if (arg == "--safe-area") {
            if (!value(v)) return r;
            // Parsed into a local array first, because ParseInsets may have written some of the
            // four numbers before it fails; the option is set only from a complete result.
            std::array<int, 4> insets{};
            if (!ParseInsets(v, insets)) {
                r.error = "--safe-area takes four pixel insets L,T,R,B, each 0 or more (got \"" +
                          v + "\")";
                return r;
            }
            o.safeArea = insets;
        } else if (arg == "--window") {
            if (!value(v)) return r;
            // Splits at the first x: "1280x720" gives 1280 and 720. In "1280x720x2" the second
            // part is "720x2", which ParseInteger refuses.
            const std::size_t x = v.find('x');
            long long w = 0, h = 0;
            // The test for a missing x has to come first, since npos + 1 wraps to 0 and the whole
            // text would be read as the height.
            if (x == std::string::npos || !ParseInteger(v.substr(0, x), w) ||
                !ParseInteger(v.substr(x + 1), h) || w < kMinWindowSide || h < kMinWindowSide ||
                w > kMaxWindowSide || h > kMaxWindowSide) {
                r.error = "--window takes WIDTHxHEIGHT in pixels, each from " +
                          std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) +
                          " (got \"" + v + "\")";
                return r;
            }
            o.window = std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
        } else {
            r.error = "unknown option \"" + arg + "\"";
            return r;
        }
    }
    // These checks wait until all arguments are read, so "--report out --autoplay" is as good as
    // the reverse order. Only the first broken rule is reported.
    if (o.autoplay && !o.script.empty()) {
        r.error = "--autoplay plays by itself: it takes no --script";
        return r;
    }
    if (!o.report.empty() && !o.autoplay) {
        r.error = "--report is the autoplay run's report: it needs --autoplay";
        return r;
    }
    if (o.chaos > 0 && !o.autoplay) {
        r.error = "--chaos mixes random touches into the bot's play: it needs --autoplay";
        return r;
    }
    return r;
}

// Returns the text and leaves printing to the caller. It is written by hand, apart from the
// parser's branches, so a new option or a changed range or default has to be edited here as well.
std::string Usage(std::string_view program) {
    std::ostringstream s;
    s << "usage: " << program << " [options]\n"
      << "  (no options)        open the window and play the default scene\n"
      << "  --headless          no window, no GPU; fixed frame time\n"
      << "  --frames N          stop after N frames (headless)\n"
      << "  --seconds S         stop after S seconds of game time (headless)\n"
      << "  --dt D              headless frame time in seconds (default 1/60)\n"
      << "  --scene PATH        another scene file\n"
      << "  --assets DIR        the assets folder\n"
      << "  --data-dir DIR      where the preferences store lives\n"
      << "  --seed N            seed of the shared random generator\n"
      << "  --log FILE          write every log line, LEVEL message, to FILE\n"
      << "  --script FILE       play an input script (JSON Lines; - for standard input)\n"
      << "  --dump-state FILE   write the state dump at the end, - for standard output\n"
      << "  --autoplay          a bot plays the level through the player's input\n"
      << "  --report DIR        with --autoplay: write report.json and report.png into DIR\n"
      << "  --chaos P           with --autoplay: random touches, buttons and stick pushes\n"
      << "                      on a share P (0 to 1) of the frames\n"
      << "  --stats-every S     log a Stats line (memory, pools, live objects) every S\n"
      << "                      game seconds\n"
      << "  --screenshot FILE   with a window: render, write a PNG at the end, exit\n"
      << "  --bench-frames N    with a window: play N frames, print frame-time statistics\n"
      << "  --bench-plain       with --bench-frames: the level alone, no extra walkers or coins\n"
      << "  --aa MODE           edge smoothing: none, fxaa (the default) or msaa\n"
      << "  --render-scale S    the 3D scene's resolution, 0.5 to 1 of the window's\n"
      << "  --remote-config F   the published remote values (default DATA-DIR/remote_config.json)\n"
      << "  --consent A         the tracking-consent prompt's answer: agree or disagree\n"
      << "  --locale NAME       force a locale: French, or a code such as fr or fr_FR.UTF-8\n"
      << "  --safe-area L,T,R,B the screen's safe area as pixel insets (a phone's notch)\n"
      << "  --window WxH        window size in pixels (default 1280x720; 720x1280 is a phone)\n";
    return s.str();
}

}  // namespace Engine
