// The game's first minutes in a real window (under xvfb-run), driven by window-system events
// (xdotool's X test events), not by the script systems: the black veil, the loading view with
// its cycling dots, the menu with its sign; a click on tap-to-start enters "game" and the menu
// fades out; then the keyboard and a mouse drag move the player; a water boy hired with the
// pointer serves a customer while the player stands still. The game writes its state
// dump every tenth of a second, each to a file of its own, which the test reads in order as it
// goes: a test process held up by a loaded machine reads the dumps later, but misses none.

#include "GameProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The game in the background: started by the constructor, killed by the destructor if it is
// still running.
class BackgroundGame {
public:
    explicit BackgroundGame(const std::vector<std::string>& args) {
        m_pid = fork();
        if (m_pid == 0) {
            std::vector<std::string> copy{IDLE_GAME_BINARY};
            copy.insert(copy.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~BackgroundGame() {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Waits for the end; the exit status, or -1.
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() {
        if (m_done) return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_done = true;
        return !m_done;
    }

private:
    pid_t m_pid = -1;
    bool m_done = false;
};

// The game's numbered state dumps (state-1.json, state-2.json, ...), read in order.
class Dumps {
public:
    explicit Dumps(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    std::string Path(int k) const {
        return (m_folder / ("state-" + std::to_string(k) + ".json")).string();
    }
    // The next dump; null while it is missing or half written.
    nlohmann::json Next() {
        std::ifstream in(Path(m_next));
        std::stringstream text;
        text << in.rdbuf();
        auto dump = nlohmann::json::parse(text.str(), nullptr, false, true);
        if (dump.is_object() && dump.contains("time")) ++m_next;
        return dump;
    }

private:
    std::filesystem::path m_folder;
    int m_next = 1;
};

// Reads the dumps until `done` holds for one (each new dump goes to `seen` first; dumps of
// the same frame count once); false after `timeout` of wall time or when the game has ended.
bool WaitFor(Dumps& dumps, BackgroundGame& game,
             const std::function<bool(const nlohmann::json&)>& done, std::chrono::seconds timeout,
             std::vector<nlohmann::json>* seen = nullptr) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    double lastTime = -1.0;
    while (std::chrono::steady_clock::now() < end && game.Running()) {
        const nlohmann::json dump = dumps.Next();
        if (!dump.is_object() || !dump.contains("time")) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        if (dump["time"].get<double>() == lastTime) continue;
        lastTime = dump["time"].get<double>();
        if (seen) seen->push_back(dump);
        if (done(dump)) return true;
    }
    return false;
}

bool Xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return E2E::RunCommand(argv).status == 0;
}

std::string FindWindow() {
    const auto r = E2E::RunCommand({"xdotool", "search", "--sync", "--name", "Idle Arcade"});
    std::string id = r.out.substr(0, r.out.find('\n'));
    return id;
}

double PlayerX(const nlohmann::json& d) {
    return d.at("player").at("position")[0].get<double>();
}
double PlayerZ(const nlohmann::json& d) {
    return d.at("player").at("position")[2].get<double>();
}

std::string CurrentView(const nlohmann::json& d) {
    const auto& v = d.at("view").at("current");
    return v.is_string() ? v.get<std::string>() : "";
}

TEST(WindowUiFlow, VeilLoadingMenuThenATapStartsAndKeysAndDragsMoveThePlayer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (E2E::RunCommand({"xdotool", "version"}).status != 0) GTEST_SKIP() << "no xdotool";
    E2E::TempDir dir;
    Dumps dumps(dir.path());
    std::ostringstream script;
    for (int k = 1; k <= 900; ++k)
        script << R"({"t": )" << k * 0.1 << R"(, "dump": ")" << dumps.Path(k) << "\"}\n";
    script << R"({"t": 90.5, "quit": true})"
           << "\n";
    const std::string scriptFile = dir.Write("watch.jsonl", script.str());
    BackgroundGame game({"--data-dir", dir.str(), "--script", scriptFile});

    // Start-up: the veil, then the loading view with its dots, then the menu fully shown.
    std::vector<nlohmann::json> startup;
    ASSERT_TRUE(WaitFor(
        dumps, game,
        [](const nlohmann::json& d) {
            return CurrentView(d) == "menu" && d["view"]["opacity"].get<double>() >= 1.0;
        },
        60s, &startup));
    ASSERT_FALSE(startup.empty());
    EXPECT_TRUE(startup.front()["view"]["veil"].get<bool>()) << startup.front()["view"].dump();
    std::set<std::string> dots;
    bool loadingWithoutVeil = false;
    for (const auto& d : startup)
        if (CurrentView(d) == "loading" && d["view"]["loading_text"].is_string()) {
            dots.insert(d["view"]["loading_text"].get<std::string>());
            loadingWithoutVeil |= !d["view"]["veil"].get<bool>();
        }
    EXPECT_TRUE(loadingWithoutVeil);
    // The loading view shows only as long as the boot takes (the dots' cycle has its own
    // test among the screens'), so it may show no more than its first text.
    EXPECT_GE(dots.size(), 1u) << "the loading view did not show";
    EXPECT_EQ(startup.back()["state"], "menu");

    // A click on tap-to-start (the sign at the bottom of the screen).
    const std::string window = FindWindow();
    ASSERT_FALSE(window.empty());
    Xdo({"windowfocus", "--sync", window});
    ASSERT_TRUE(Xdo({"mousemove", "--window", window, "640", "600", "click", "1"}));
    std::vector<nlohmann::json> leaving;
    ASSERT_TRUE(WaitFor(
        dumps, game, [](const nlohmann::json& d) { return CurrentView(d) == "game"; }, 30s,
        &leaving));
    bool menuFading = false;
    for (const auto& d : leaving)
        if (d["state"] == "game" && CurrentView(d) == "menu") {
            const double o = d["view"]["opacity"].get<double>();
            menuFading |= o > 0.0 && o < 1.0;
        }
    EXPECT_TRUE(menuFading) << "the menu did not fade out";

    // The keyboard: W held walks the player forward. Input is held until the dump shows the
    // player moved (at most 20 s), so that a slow machine only makes the test longer.
    nlohmann::json before;
    ASSERT_TRUE(WaitFor(
        dumps, game,
        [&](const nlohmann::json& d) {
            before = d;
            return d["view"]["opacity"].get<double>() >= 1.0;
        },
        30s));
    const auto movedFrom = [](const nlohmann::json& from) {
        return [&from](const nlohmann::json& d) {
            return std::abs(PlayerX(d) - PlayerX(from)) + std::abs(PlayerZ(d) - PlayerZ(from)) >
                   0.5;
        };
    };
    Xdo({"keydown", "--window", window, "w"});
    nlohmann::json afterKeys;
    const bool keysMoved = WaitFor(
        dumps, game,
        [&](const nlohmann::json& d) {
            afterKeys = d;
            return movedFrom(before)(d);
        },
        20s);
    Xdo({"keyup", "--window", window, "w"});
    EXPECT_TRUE(keysMoved) << "the keys did not move the player";
    std::this_thread::sleep_for(500ms);

    // A mouse drag to the right: the virtual stick.
    ASSERT_TRUE(WaitFor(
        dumps, game,
        [&](const nlohmann::json& d) {
            afterKeys = d;
            return true;
        },
        10s));
    Xdo({"mousemove", "--window", window, "640", "400"});
    Xdo({"mousedown", "1"});
    for (int x = 660; x <= 780; x += 20) {
        Xdo({"mousemove", "--window", window, std::to_string(x), "400"});
        std::this_thread::sleep_for(50ms);
    }
    const bool dragMoved = WaitFor(dumps, game, movedFrom(afterKeys), 20s);
    Xdo({"mouseup", "1"});
    EXPECT_TRUE(dragMoved) << "the drag did not move the player";

    Xdo({"key", "--window", window, "Escape"});
}

}  // namespace

namespace {

// The centre of the first pressable button whose path ends with `suffix`, in X's window
// coordinates (origin top-left); none when the dump lists no such button.
std::optional<std::pair<int, int>> ButtonCentre(const nlohmann::json& d,
                                                const std::string& suffix) {
    if (!d.contains("buttons")) return std::nullopt;
    const int height = d["buttons"]["screen"][1].get<int>();
    for (const auto& b : d["buttons"]["list"]) {
        const std::string path = b["path"];
        if (path.size() < suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const auto& r = b["rect"];
        const double x = r[0].get<double>() + r[2].get<double>() / 2;
        const double y = r[1].get<double>() + r[3].get<double>() / 2;
        return std::make_pair(static_cast<int>(x), static_cast<int>(height - y));
    }
    return std::nullopt;
}

bool ClickButton(const std::string& window, const nlohmann::json& d, const std::string& suffix) {
    const auto at = ButtonCentre(d, suffix);
    if (!at) return false;
    return Xdo({"mousemove", "--window", window, std::to_string(at->first),
                std::to_string(at->second), "click", "1"});
}

// A water boy hired with the pointer, then the player stands still away from every machine:
// the worker alone fetches water and serves a customer who asks for it.
TEST(WindowUiFlow, AHiredWaterBoyServesAWaterCustomerWhileThePlayerStandsStill) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (E2E::RunCommand({"xdotool", "version"}).status != 0) GTEST_SKIP() << "no xdotool";
    E2E::TempDir dir;
    Dumps dumps(dir.path());
    std::ostringstream script;
    // The coins a water boy costs, as a saved game would hold them; the rest is the pointer.
    script << R"({"t": 0.5, "give": {"coin": 60}})"
           << "\n";
    for (int k = 1; k <= 2400; ++k)
        script << R"({"t": )" << k * 0.1 << R"(, "dump": ")" << dumps.Path(k) << "\"}\n";
    script << R"({"t": 240.5, "quit": true})"
           << "\n";
    const std::string scriptFile = dir.Write("watch.jsonl", script.str());
    BackgroundGame game({"--data-dir", dir.str(), "--script", scriptFile});

    ASSERT_TRUE(WaitFor(
        dumps, game,
        [](const nlohmann::json& d) {
            return CurrentView(d) == "menu" && d["view"]["opacity"].get<double>() >= 1.0;
        },
        60s));
    const std::string window = FindWindow();
    ASSERT_FALSE(window.empty());
    Xdo({"windowfocus", "--sync", window});
    ASSERT_TRUE(Xdo({"mousemove", "--window", window, "640", "600", "click", "1"}));
    nlohmann::json d;
    ASSERT_TRUE(WaitFor(
        dumps, game,
        [&](const nlohmann::json& x) {
            d = x;
            // The HUD takes presses once its fade is over: its buttons are listed then.
            return CurrentView(x) == "game" &&
                   ButtonCentre(x, "Game/SafeArea/HireButton").has_value();
        },
        30s));

    // The Hire button, the water boy's cart (the first, listed once the view has faded in),
    // then the close button.
    ASSERT_TRUE(ClickButton(window, d, "Game/SafeArea/HireButton")) << d["buttons"].dump();
    ASSERT_TRUE(WaitFor(
        dumps, game,
        [&](const nlohmann::json& x) {
            d = x;
            return ButtonCentre(x, "WorkerCart(Clone)/Button").has_value() &&
                   ButtonCentre(x, "Grange/SafeArea/CloseButton").has_value();
        },
        20s));
    ASSERT_TRUE(ClickButton(window, d, "WorkerCart(Clone)/Button"));
    ASSERT_TRUE(WaitFor(
        dumps, game,
        [&](const nlohmann::json& x) {
            d = x;
            return x["workers"].size() == 1;
        },
        20s))
        << "the cart's button hired nobody";
    EXPECT_EQ(d["workers"][0]["id"], "waterboy");
    const double hiredAt = d["time"];
    ASSERT_TRUE(ClickButton(window, d, "Grange/SafeArea/CloseButton"));

    // Within 90 s of play, a water customer served by the worker; the player never moved and
    // stood clear of every machine's zone.
    const nlohmann::json start = d;
    bool served = false;
    const bool done = WaitFor(
        dumps, game,
        [&](const nlohmann::json& x) {
            d = x;
            for (const auto& c : x["customers"])
                if (c["request"] == "water" && c["served_by"] == "worker") served = true;
            return served || x["time"].get<double>() > hiredAt + 90.0;
        },
        150s);
    ASSERT_TRUE(done) << "the game ended early";
    EXPECT_TRUE(served) << "no water customer served by the worker within 90 s";
    EXPECT_EQ(d["served"]["player"], 0);
    EXPECT_GE(d["served"]["workers"].get<int>(), 1);
    EXPECT_LT(std::abs(PlayerX(d) - PlayerX(start)) + std::abs(PlayerZ(d) - PlayerZ(start)), 0.01);
    for (const auto& e : d["elements"])
        if (e.contains("used") && e["active"].get<bool>()) {
            const auto& p = e["position"];
            EXPECT_GT(std::hypot(p[0].get<double>() - PlayerX(d), p[2].get<double>() - PlayerZ(d)),
                      3.0)
                << e["name"];
        }
    std::cout << "[ figure ] worker's first serve " << d["time"].get<double>() - hiredAt
              << " s after the hire\n";
    Xdo({"key", "--window", window, "Escape"});
}

}  // namespace
