// The sound of a headless run as its --audio-out file has it: loud where the log says a sound
// started and nowhere else, silent with the sound switch off, and the option's bad paths.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

using E2E::RunGame;
using E2E::TempDir;

namespace {

constexpr int kRate = 48000;
constexpr int kWindow = 480;                        // 10 ms
const double kLoud = std::pow(10.0, -30.0 / 20.0);  // -30 dBFS

// The samples of a mono 16-bit WAV as written by the game (a 44-byte header).
std::vector<float> ReadWav(const std::string& path) {
    const std::string bytes = E2E::ReadAll(path);
    std::vector<float> out;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return out;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<std::uint8_t>(bytes[i]);
        const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
        out.push_back(static_cast<float>(static_cast<std::int16_t>(lo | hi << 8)) / 32768.f);
    }
    return out;
}

// Whether each 10 ms window's RMS is over -30 dBFS.
std::vector<bool> LoudWindows(const std::vector<float>& s) {
    std::vector<bool> loud;
    for (std::size_t at = 0; at + kWindow <= s.size(); at += kWindow) {
        double sum = 0;
        for (std::size_t i = at; i < at + kWindow; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        loud.push_back(std::sqrt(sum / kWindow) > kLoud);
    }
    return loud;
}

struct Start {
    std::string id;
    double at;
};
// The log's "[Audio] ID at T" lines of the effects (the music is left out).
std::vector<Start> LoggedStarts(const std::string& log) {
    std::vector<Start> out;
    static const std::regex line(R"(\[Audio\] (\S+) at ([0-9.]+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
         ++it)
        if ((*it)[1].str().rfind("music", 0) != 0) out.push_back({(*it)[1], std::stod((*it)[2])});
    return out;
}

// The demand loop's level with the sound manager (music at 0, so the effects stand alone).
std::string SoundLoopScene(const TempDir& dir) {
    nlohmann::json scene = nlohmann::json::parse(
        E2E::ReadAll(std::string(IDLE_E2E_DATA_DIR) + "/DemandLoopScene.json"));
    for (auto& child : scene["children"])
        if (child["name"] == "Managers")
            child["children"].push_back(
                {{"name", "SoundManager"},
                 {"components",
                  {{{"type", "SoundManager"}, {"m_musicVolume", 0}}, {{"type", "GameSounds"}}}}});
    return dir.Write("SoundLoop.json", scene.dump());
}

// Two rounds of stacking wood and serving the customer (the coins fly in), then the first tile.
const std::string kLoopScript =
    "{\"advance\": 0.3}\n{\"state\": \"game\"}\n"
    "{\"walk_to\": [10, 8], \"timeout\": 10}\n{\"advance\": 11}\n"
    "{\"walk_to\": [0, -6.9], \"timeout\": 8}\n{\"advance\": 5}\n"
    "{\"walk_to\": [10, 8], \"timeout\": 10}\n{\"advance\": 11}\n"
    "{\"walk_to\": [0, -6.9], \"timeout\": 8}\n{\"advance\": 5}\n"
    "{\"walk_to\": [10, -10], \"timeout\": 6}\n{\"advance\": 3.5}\n{\"dump\": \"-\"}\n";

struct Played {
    std::vector<float> samples;
    std::vector<Start> starts;
    nlohmann::json dump;
};

Played PlayLoop(const TempDir& dir, const std::string& scene, const std::string& data) {
    const std::string wav = (dir.path() / "mix.wav").string();
    const std::string log = (dir.path() / "run.log").string();
    auto r = RunGame({"--headless", "--data-dir", data, "--scene", scene, "--seed", "7",
                      "--script", "-", "--audio-out", wav, "--log", log},
                     kLoopScript);
    EXPECT_EQ(r.status, 0) << r.err;
    return {ReadWav(wav), LoggedStarts(E2E::ReadAll(log)), E2E::LastJsonLine(r.out)};
}

TEST(AudioE2E, TheMixIsLoudWhereTheLogSaysASoundStartedAndSilentWithTheSwitchOff) {
    TempDir dir, data;
    const std::string scene = SoundLoopScene(dir);
    const Played run = PlayLoop(dir, scene, data.str());
    ASSERT_FALSE(run.samples.empty());
    const double seconds = static_cast<double>(run.samples.size()) / kRate;
    EXPECT_NEAR(seconds, run.dump.at("time").get<double>(), 0.05) << "the frames' time";
    bool collected = false, unlocked = false;
    for (const Start& s : run.starts) {
        collected = collected || s.id == "coin_collect";
        unlocked = unlocked || s.id == "unlock_fanfare";
    }
    ASSERT_TRUE(collected && unlocked) << "the script collects coins and buys a tile";
    EXPECT_GE(run.dump.at("audio").at("started").value("unlock_fanfare", 0), 1);

    // Every loud stretch begins within 50 ms of a logged start, and every start is heard
    // within 50 ms.
    const std::vector<bool> loud = LoudWindows(run.samples);
    int stretches = 0;
    for (std::size_t w = 0; w < loud.size(); ++w) {
        if (!loud[w] || (w > 0 && loud[w - 1])) continue;
        ++stretches;
        const double at = static_cast<double>(w) * kWindow / kRate;
        double nearest = 1e9;
        for (const Start& s : run.starts)
            nearest = std::min(nearest, std::fabs(s.at - at));
        EXPECT_LE(nearest, 0.05) << "a loud stretch at " << at << " s with no sound started";
    }
    EXPECT_GE(stretches, 5);
    for (const Start& s : run.starts) {
        const auto first = static_cast<std::size_t>(s.at * kRate / kWindow);
        bool heard = false;
        for (std::size_t w = first; w < first + 5 && w < loud.size(); ++w)
            heard = heard || loud[w];
        EXPECT_TRUE(heard) << s.id << " at " << s.at << " s is not heard";
    }

    // The same run with the switch stored off: the same length of silence.
    TempDir quiet;
    ASSERT_EQ(RunGame({"--headless", "--data-dir", quiet.str(), "--frames", "1"}).status, 0);
    const std::string db = (quiet.path() / "prefs.sqlite").string();
    ASSERT_EQ(E2E::RunCommand({"sqlite3", db,
                               "insert or replace into prefs values ('SoundEnabled', 'int', 0)"})
                  .status,
              0);
    TempDir quietOut;
    const Played silent = PlayLoop(quietOut, scene, quiet.str());
    EXPECT_NEAR(static_cast<double>(silent.samples.size()), run.samples.size(), kRate * 0.05);
    float peak = 0.f;
    for (float v : silent.samples)
        peak = std::max(peak, std::fabs(v));
    EXPECT_EQ(peak, 0.f);
    EXPECT_TRUE(silent.starts.empty());
    EXPECT_EQ(silent.dump.at("audio").at("muted"), nlohmann::json::array({"switch"}));
    EXPECT_EQ(silent.dump.at("prefs").at("SoundEnabled"), 0);
}

TEST(AudioE2E, AnAudioFileWhereNoneCanBeWrittenIsABadArgument) {
    TempDir data;
    const std::string store = (data.path() / "prefs.sqlite").string();
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {"/no/such/folder/mix.wav", "no such folder"},
        {data.str(), "a folder"},
        {store, "the preferences store's own file"},
        {"-", "takes the path of a WAV file"},
    };
    for (const auto& c : cases) {
        auto r = RunGame({"--headless", "--data-dir", data.str(), "--frames", "1", "--audio-out",
                          c.path});
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.path << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(store)) << "nothing stored after a bad argument";
}

}  // namespace
