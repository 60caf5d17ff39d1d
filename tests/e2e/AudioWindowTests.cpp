// The sound of a window run through the device path: SDL's "disk" driver records what the
// audio callback mixed, and it holds the same sounds as the headless run of the same script,
// heard where the log says they started (after the device's own latency).

#include "AudioAnalysis.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using E2E::SoundStart;

// Removes the objects of that name anywhere below node.
void RemoveNamed(nlohmann::json& node, const std::string& name) {
    if (!node.contains("children")) return;
    auto& children = node["children"];
    for (auto it = children.begin(); it != children.end();)
        if (it->value("name", "") == name)
            it = children.erase(it);
        else
            RemoveNamed(*it++, name);
}

// The sandbox level with its music at 0, so the effects stand alone, and nothing on the tile
// (3, 0), so that its unlock is ticks and a fanfare with no pops of elements under them.
std::string QuietMusicSandbox(const E2E::TempDir& dir) {
    nlohmann::json scene =
        nlohmann::json::parse(E2E::ReadAll(std::string(IDLE_E2E_DATA_DIR) + "/LevelSandbox.json"));
    for (auto& child : scene["children"])
        if (child["name"] == "Managers")
            for (auto& manager : child["children"])
                if (manager["name"] == "SoundManager")
                    manager["components"][0]["m_musicVolume"] = 0;
    RemoveNamed(scene, "Boxing1");
    RemoveNamed(scene, "Mirror");
    return dir.Write("Sandbox.json", scene.dump());
}

// Coins into the wallet, then right from the spawn onto the tile (3, 0): its payment ticks,
// its fanfare.
const char* kScript =
    "{\"t\": 0.5, \"state\": \"game\"}\n{\"t\": 1.0, \"give\": {\"coin\": 100}}\n"
    "{\"t\": 1.2, \"stick\": [1, 0], \"for\": 1.9}\n{\"t\": 5.5, \"quit\": true}\n";

// Each id with how many times it started, in the order of the first starts.
std::vector<std::pair<std::string, int>> Counts(const std::vector<SoundStart>& starts) {
    std::vector<std::pair<std::string, int>> counts;
    for (const SoundStart& s : starts) {
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& c) { return c.first == s.id; });
        if (it == counts.end()) {
            counts.emplace_back(s.id, 1);
        } else {
            ++it->second;
        }
    }
    return counts;
}

TEST(AudioWindow, TheDeviceRecordsTheSameSoundsAsTheHeadlessRun) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    E2E::TempDir dir;
    const std::string scene = QuietMusicSandbox(dir);
    const std::string script = dir.Write("play.jsonl", kScript);
    const std::string headlessLog = (dir.path() / "headless.log").string();
    auto headless = E2E::RunGame({"--headless", "--data-dir", (dir.path() / "h").string(),
                                  "--scene", scene, "--script", script, "--log", headlessLog});
    ASSERT_EQ(headless.status, 0) << headless.err;

    const std::string recording = (dir.path() / "device.raw").string();
    const std::string windowLog = (dir.path() / "window.log").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    auto window = E2E::RunGame({"--data-dir", (dir.path() / "w").string(), "--scene", scene,
                                "--script", script, "--log", windowLog});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_EQ(window.status, 0) << window.err;
    const std::string log = E2E::ReadAll(windowLog);
    ASSERT_NE(log.find("[Audio] Playing through SDL's \"disk\" driver"), std::string::npos) << log;

    const auto expected = E2E::LoggedStarts(E2E::ReadAll(headlessLog));
    const auto played = E2E::LoggedStarts(log);
    ASSERT_GE(expected.size(), 3u);
    // The same sounds in the same order; the payment ticks may number one more or less, as
    // the window's frames fall on the walk a little differently.
    const auto want = Counts(expected), got = Counts(played);
    ASSERT_EQ(got.size(), want.size()) << log;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_NEAR(got[i].second, want[i].second, 1) << want[i].first;
    }

    // The recording starts when the device opens and runs a buffer or two behind the game.
    // The disk driver keeps its pace by sleeping a whole number of milliseconds a buffer, so
    // its clock runs slower than the game's, the more so on a busy machine: the recording's
    // clock is fitted as a line (offset and rate) through the starts and their nearest loud
    // stretches, and each start must then be heard, and each loud stretch be a start, within
    // 80 ms of that line.
    const auto loud = E2E::LoudWindows(E2E::ReadSamples(recording, false, 2));
    const auto onsets = E2E::LoudOnsets(loud);
    ASSERT_FALSE(onsets.empty()) << "the device recorded silence";
    const double first = played.front().at;
    const double offset = onsets.front() - first;
    EXPECT_GT(offset, -0.3);
    EXPECT_LT(offset, 0.3);
    double rate = 1.0;
    const auto onRecording = [&](double at) { return onsets.front() + (at - first) * rate; };
    const auto nearestOnset = [&](double at) {
        double best = onsets.front();
        for (double o : onsets)
            if (std::fabs(o - at) < std::fabs(best - at)) best = o;
        return best;
    };
    for (int round = 0; round < 3; ++round) {
        // Least squares of the recording's time against the game's, through the first onset.
        double num = 0, den = 0;
        for (const SoundStart& s : played) {
            const double dx = s.at - first;
            num += dx * (nearestOnset(onRecording(s.at)) - onsets.front());
            den += dx * dx;
        }
        if (den > 0) rate = std::clamp(num / den, 0.8, 1.2);
    }
    for (const SoundStart& s : played) {
        const double nearest = std::fabs(nearestOnset(onRecording(s.at)) - onRecording(s.at));
        EXPECT_LE(nearest, 0.08) << s.id << " at " << s.at << " s is not on the recording (rate "
                                 << rate << ")";
    }
    for (double at : onsets) {
        double nearest = 1e9;
        for (const SoundStart& s : played)
            nearest = std::min(nearest, std::fabs(onRecording(s.at) - at));
        EXPECT_LE(nearest, 0.08) << "a loud stretch at " << at << " s of the recording (rate "
                                 << rate << ")";
    }
}

}  // namespace
