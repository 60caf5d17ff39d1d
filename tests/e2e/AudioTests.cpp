// The sound of a headless run as its --audio-out file has it: loud where the log says a sound
// started and nowhere else, silent with the sound switch off, and the option's bad paths.

#include "AudioAnalysis.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using E2E::RunGame;
using E2E::TempDir;

namespace {

using E2E::SoundStart;

// Runs the game binary headless and holds three records of one run against each other: the WAV
// samples, the starts in the log and the last JSON line on stdout. PlayLoop gathers them into a
// Played. The first test plays the same scene, script and seed twice, on a fresh data directory
// and then on one whose stored preference it has edited; the second looks only at exit status,
// stderr and what is left on disk.
constexpr int kRate = E2E::kAudioRate;

// The demand loop's level with the sound manager (music at 0, so the effects stand alone).
std::string SoundLoopScene(const TempDir& dir) {
    nlohmann::json scene = nlohmann::json::parse(
        E2E::ReadAll(std::string(IDLE_E2E_DATA_DIR) + "/DemandLoopScene.json"));
    // The loop takes references, so the push_back edits scene itself; without a child named
    // Managers the level would be written unchanged.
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
    std::vector<SoundStart> starts;
    nlohmann::json dump;
};

// The WAV and the log have fixed names in dir, so a second run needs its own dir to keep the first
// one's files. data is passed apart from it, which lets a caller prepare the stored preferences
// beforehand.
Played PlayLoop(const TempDir& dir, const std::string& scene, const std::string& data) {
    const std::string wav = (dir.path() / "mix.wav").string();
    const std::string log = (dir.path() / "run.log").string();
    auto r = RunGame({"--headless", "--data-dir", data, "--scene", scene, "--seed", "7", "--script",
                      "-", "--audio-out", wav, "--log", log},
                     kLoopScript);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(r.status, 0) << r.err;
    return {E2E::ReadSamples(wav, true), E2E::LoggedStarts(E2E::ReadAll(log)),
            E2E::LastJsonLine(r.out)};
}

TEST(AudioE2E, TheMixIsLoudWhereTheLogSaysASoundStartedAndSilentWithTheSwitchOff) {
    TempDir dir, data;
    const std::string scene = SoundLoopScene(dir);
    const Played run = PlayLoop(dir, scene, data.str());
    ASSERT_FALSE(run.samples.empty());
    const double seconds = static_cast<double>(run.samples.size()) / kRate;
    EXPECT_NEAR(seconds, run.dump.at("time").get<double>(), 0.05) << "the frames' time";
    bool collected = false, unlocked = false;
    for (const SoundStart& s : run.starts) {
        collected = collected || s.id == "coin_collect";
        unlocked = unlocked || s.id == "unlock_fanfare";
    }
    ASSERT_TRUE(collected && unlocked) << "the script collects coins and buys a tile";
    EXPECT_GE(run.dump.at("audio").at("started").value("unlock_fanfare", 0), 1);

    // Every loud stretch begins within 50 ms of a logged start, and every start is heard
    // within 50 ms.
    const std::vector<bool> loud = E2E::LoudWindows(run.samples);
    const std::vector<double> onsets = E2E::LoudOnsets(loud);
    // A start that falls while another sound is still loud makes no onset, so there may be fewer
    // onsets than starts; hence the two directions are checked separately.
    for (double at : onsets) {
        double nearest = 1e9;
        for (const SoundStart& s : run.starts)
            nearest = std::min(nearest, std::fabs(s.at - at));
        EXPECT_LE(nearest, 0.05) << "a loud stretch at " << at << " s with no sound started";
    }
    EXPECT_GE(onsets.size(), 5u);
    // HeardAt looks at five 10 ms windows: a start at 2.013 s gives window 201, so 2.01 to 2.06 s
    // is searched.
    for (const SoundStart& s : run.starts)
        EXPECT_TRUE(E2E::HeardAt(loud, s.at)) << s.id << " at " << s.at << " s is not heard";

    // The same run with the switch stored off: the same length of silence.
    TempDir quiet;
    // One frame is enough to create the database; the insert below needs its prefs table to exist.
    ASSERT_EQ(RunGame({"--headless", "--data-dir", quiet.str(), "--frames", "1"}).status, 0);
    const std::string db = (quiet.path() / "prefs.sqlite").string();
    ASSERT_EQ(E2E::RunCommand(
                  {"sqlite3", db, "insert or replace into prefs values ('SoundEnabled', 'int', 0)"})
                  .status,
              0);
    TempDir quietOut;
    const Played silent = PlayLoop(quietOut, scene, quiet.str());
    // The tolerance is 2400 samples, 0.05 s. It also keeps an empty file from passing the peak
    // check below.
    EXPECT_NEAR(static_cast<double>(silent.samples.size()), run.samples.size(), kRate * 0.05);
    float peak = 0.f;
    for (float v : silent.samples)
        peak = std::max(peak, std::fabs(v));
    // Exact comparison works here because a zero 16-bit sample converts to exactly 0.
    EXPECT_EQ(peak, 0.f);
    EXPECT_TRUE(silent.starts.empty());
    EXPECT_EQ(silent.dump.at("audio").at("muted"), nlohmann::json::array({"switch"}));
    EXPECT_EQ(silent.dump.at("prefs").at("SoundEnabled"), 0);
}

TEST(AudioE2E, AnAudioFileWhereNoneCanBeWrittenIsABadArgument) {
    TempDir data;
    const std::string store = (data.path() / "prefs.sqlite").string();
    // The store does not exist yet in this fresh directory, so its case must be refused by path
    // alone.
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {"/no/such/folder/mix.wav", "no such folder"},
        {data.str(), "a folder"},
        {store, "a file the game keeps in its data directory"},
        {"-", "takes the path of a WAV file"},
    };
    for (const auto& c : cases) {
        auto r = RunGame(
            {"--headless", "--data-dir", data.str(), "--frames", "1", "--audio-out", c.path});
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.path << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(store)) << "nothing stored after a bad argument";
}

}  // namespace
