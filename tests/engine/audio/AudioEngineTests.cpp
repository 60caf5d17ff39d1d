/*
 * Drives the audio engine without a sound device: sounds are registered with generated or loaded
 * clips, and time moves only through Advance, so each result depends on the calls alone. Most
 * tests call Play and then read LastStart, which tells the pitch, gain, cap, tag or fade the
 * engine chose for the newest start. Others look at bus states, recent counts or the current
 * music. Two tests render into a temporary WAV file, which has to be opened before the sounds
 * start and closed before it is read back.
 */
#include "Engine/AudioEngine.h"

#include "Engine/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A sine of 48000 samples per second; at 0.05 radians a sample it sounds near 382 Hz. It starts at
// zero and never exceeds level.
AudioClip Tone(float seconds, float level = 0.3f) {
    AudioClip clip;
    const int n = static_cast<int>(seconds * 48000);
    for (int i = 0; i < n; ++i)
        clip.samples.push_back(level * std::sin(static_cast<float>(i) * 0.05f));
    return clip;
}

SoundDef Def(const char* id, AudioBus bus = AudioBus::Effects) {
    SoundDef d;
    d.id = id;
    d.bus = bus;
    return d;
}

// The process id keeps test processes running side by side off each other's files; within one
// process the names must differ.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("audio-engine-test-" + std::to_string(getpid()) + "-" + name);
}

std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The inverse of a pitch factor of 2^(n/12): 1 gives 0 and 2 gives 12.
float Semitones(float pitch) {
    return 12.f * std::log2(pitch);
}

TEST(AudioEngineTest, AStreakRaisesThePitchStepByStepUpToItsMaxAndAPauseResetsIt) {
    AudioEngine audio;
    SoundDef coin = Def("coin");
    coin.streakStep = 1.f;
    coin.streakMax = 3;
    coin.streakReset = 0.5f;
    audio.AddSound(coin, Tone(0.05f));
    // Seconds before each start, and the semitones it should sound at.
    const struct {
        double gap;
        float steps;
    } starts[] = {{0.0, 0}, {0.1, 1}, {0.4, 2}, {0.1, 3}, {0.1, 3}, {0.6, 0}, {0.2, 1}};
    // The starts fall at 0, 0.1, 0.5, 0.6, 0.7, 1.3 and 1.5 s. The fourth still climbs although
    // 0.6 s have passed since the first, so the pause is measured from the previous start. The
    // fifth is held at the maximum of 3, and the gap of 0.6 s exceeds the 0.5 s reset.
    for (const auto& s : starts) {
        audio.Advance(s.gap);
        ASSERT_TRUE(audio.Play("coin"));
        EXPECT_NEAR(Semitones(audio.LastStart().pitch), s.steps, 1e-3f) << audio.Clock();
    }
}

TEST(AudioEngineTest, VariationsStayInTheirRangesAndRepeatWithTheSeed) {
    SoundDef d = Def("pop");
    d.pitchJitter = 0.5f;
    d.volume = 0.8f;
    d.volumeJitter = 0.25f;
    d.maxVoices = 3;
    std::vector<float> first;
    // The first run records its pitches and the second must match them exactly, which needs a new
    // engine with the same seed and the same order of calls.
    for (int run = 0; run < 2; ++run) {
        AudioEngine audio;
        audio.Seed(42);
        audio.AddSound(d, Tone(0.05f));
        float lowPitch = 99, highPitch = -99;
        for (int i = 0; i < 200; ++i) {
            audio.Play("pop");
            const VoiceStart& s = audio.LastStart();
            lowPitch = std::min(lowPitch, Semitones(s.pitch));
            highPitch = std::max(highPitch, Semitones(s.pitch));
            // The volume jitter is a share of the volume: 0.8 with 0.25 gives gains from 0.6 to
            // 1.0, with a little slack for float rounding.
            EXPECT_GE(s.gain, 0.8f * 0.75f - 1e-5f);
            EXPECT_LE(s.gain, 0.8f * 1.25f + 1e-5f);
            EXPECT_EQ(s.cap, 3);
            if (run == 0) {
                first.push_back(s.pitch);
            } else {
                EXPECT_EQ(s.pitch, first[static_cast<std::size_t>(i)]);
            }
        }
        EXPECT_GE(lowPitch, -0.5f);
        EXPECT_LE(highPitch, 0.5f);
        EXPECT_LT(lowPitch, -0.4f);  // they do vary
        EXPECT_GT(highPitch, 0.4f);
    }
}

TEST(AudioEngineTest, EachMuteClosesItsBusesAndAnEffectOnAClosedBusIsNotStarted) {
    const struct {
        AudioMute reason;
        bool effects, interface, music;  // open while muted for this reason
    } cases[] = {
        {AudioMute::Switch, false, false, false},    {AudioMute::AppPaused, false, false, false},
        {AudioMute::FocusLost, false, false, false}, {AudioMute::Ad, false, false, false},
        {AudioMute::GamePaused, false, true, false},
    };
    // A new engine for each reason, so that no mute or start carries over from the case before.
    for (const auto& c : cases) {
        AudioEngine audio;
        audio.AddSound(Def("hit"), Tone(0.05f));
        audio.AddSound(Def("tap", AudioBus::Interface), Tone(0.05f));
        audio.SetMuted(c.reason, true);
        const auto name = audio.MuteNames();
        // An ASSERT, because the messages below index name[0].
        ASSERT_EQ(name.size(), 1u);
        EXPECT_EQ(audio.IsOpen(AudioBus::Effects), c.effects) << name[0];
        EXPECT_EQ(audio.IsOpen(AudioBus::Interface), c.interface) << name[0];
        EXPECT_EQ(audio.IsOpen(AudioBus::Music), c.music) << name[0];
        EXPECT_EQ(audio.Play("hit"), c.effects) << name[0];
        EXPECT_EQ(audio.Play("tap"), c.interface) << name[0];
        audio.SetMuted(c.reason, false);
        EXPECT_TRUE(audio.Play("hit")) << name[0];
        EXPECT_TRUE(audio.MuteNames().empty());
    }
    // Reasons add up: one lifted leaves the other.
    AudioEngine audio;
    audio.SetMuted(AudioMute::AppPaused, true);
    audio.SetMuted(AudioMute::Ad, true);
    audio.SetMuted(AudioMute::AppPaused, false);
    EXPECT_FALSE(audio.IsOpen(AudioBus::Interface));
    // Set while the ad mute still holds, so once that is lifted only the zero volume can be
    // keeping Effects closed, and Interface shows that the mute itself is gone.
    audio.SetVolume(AudioBus::Effects, 0.f);
    audio.SetMuted(AudioMute::Ad, false);
    EXPECT_FALSE(audio.IsOpen(AudioBus::Effects)) << "a volume of 0 is closed too";
    EXPECT_TRUE(audio.IsOpen(AudioBus::Interface));
}

TEST(AudioEngineTest, RecentStartsCountTheLastSecondById) {
    AudioEngine audio;
    audio.AddSound(Def("a"), Tone(0.05f));
    audio.AddSound(Def("b"), Tone(0.05f));
    // A refused start must leave no trace: "missing" does not turn up in the counts below.
    EXPECT_FALSE(audio.Play("missing"));
    audio.Play("a");
    audio.Advance(0.5);
    audio.Play("a");
    audio.Play("b");
    audio.Advance(0.4);
    using Counts = std::vector<std::pair<std::string, int>>;
    // The clock stands at 0.9 s, so the starts at 0 and 0.5 s both still count.
    EXPECT_EQ(audio.RecentStarts(), (Counts{{"a", 2}, {"b", 1}}));
    audio.Advance(0.2);  // the first "a" is 1.1 s old
    EXPECT_EQ(audio.RecentStarts(), (Counts{{"a", 1}, {"b", 1}}));
    // Now at 2.1 s, the newest starts are 1.6 s old. An id without recent starts is left out
    // rather than listed with 0.
    audio.Advance(1.0);
    EXPECT_TRUE(audio.RecentStarts().empty());
}

// Renders the same little session twice into files: the same bytes, with the music fading
// in, a mute in the middle, and the length of the frames' time.
TEST(AudioEngineTest, TheFileGetsTheFramesTimeAndTheSameSessionGivesTheSameBytes) {
    std::vector<char> files[2];
    for (int run = 0; run < 2; ++run) {
        AudioEngine audio;
        audio.Seed(3);
        SoundDef music = Def("loop", AudioBus::Music);
        music.loop = true;
        audio.AddSound(music, Tone(0.3f, 0.2f));
        SoundDef hit = Def("hit");
        hit.pitchJitter = 1.f;
        audio.AddSound(hit, Tone(0.1f));
        const auto path = TempFile("session" + std::to_string(run) + ".wav");
        std::string error;
        ASSERT_TRUE(audio.OpenFile(path, error)) << error;
        audio.PlayMusic("loop");
        for (int frame = 0; frame < 120; ++frame) {
            // Play comes before the mute changes of its frame: the hit at frame 60 still starts,
            // while those at 70 and 80 are refused, the latter because the mute is lifted just
            // after it.
            if (frame % 10 == 0) audio.Play("hit");
            if (frame == 60) audio.SetMuted(AudioMute::AppPaused, true);
            if (frame == 80) audio.SetMuted(AudioMute::AppPaused, false);
            audio.Advance(1.0 / 60.0);
        }
        // The file has to be closed before its bytes are read and it is removed.
        ASSERT_TRUE(audio.CloseFile());
        files[run] = Bytes(path);
        std::filesystem::remove(path);
    }
    // A header of 44 bytes, then 120 frames of 1/60 s at 48000 samples per second and two bytes
    // each. The muted third of a second is written too, or the file would be shorter.
    EXPECT_EQ(files[0].size(), 44u + 2u * 96000u);  // two seconds, mono 16-bit
    EXPECT_EQ(files[0], files[1]);
}

TEST(AudioEngineTest, MusicChangesFadeTheOldOneOutAndTheSameMusicGoesOn) {
    AudioEngine audio;
    SoundDef menu = Def("menu", AudioBus::Music);
    menu.loop = true;
    audio.AddSound(menu, Tone(0.5f));
    SoundDef play = menu;
    play.id = "play";
    audio.AddSound(play, Tone(0.5f));
    EXPECT_TRUE(audio.PlayMusic("menu"));
    // The tag identifies one start, so an unchanged tag after the second PlayMusic proves that the
    // music was not restarted.
    const std::uint32_t first = audio.LastStart().tag;
    EXPECT_TRUE(audio.PlayMusic("menu"));
    EXPECT_EQ(audio.LastStart().tag, first) << "no second start";
    EXPECT_TRUE(audio.PlayMusic("play"));
    EXPECT_NE(audio.LastStart().tag, first);
    EXPECT_EQ(audio.LastStart().fadeIn, AudioEngine::kMusicFadeSeconds);
    EXPECT_EQ(audio.CurrentMusic(), "play");
    // An unknown id is refused without disturbing the music that is playing.
    EXPECT_FALSE(audio.PlayMusic("none"));
    EXPECT_EQ(audio.CurrentMusic(), "play");
    audio.StopMusic();
    EXPECT_EQ(audio.CurrentMusic(), "");
}

}  // namespace

namespace {

// The game's own coin sounds as its bank sets them up: 200 coins collected in one second,
// each clinking into the wallet, over the play music, stay under 0 dBFS in the file.
TEST(AudioEngineTest, TwoHundredCoinsInASecondDoNotClip) {
    // The build defines this macro as the assets folder; the test needs the real sound files
    // there.
    const std::filesystem::path assets = IDLE_ASSETS_DIR;
    AudioEngine audio;
    const struct {
        const char* id;
        AudioBus bus;
        float volume;
        int cap;
        float streak;
    } sounds[] = {{"coin_collect", AudioBus::Effects, 0.7f, 4, 1.f},
                  {"coin_wallet", AudioBus::Effects, 0.6f, 2, 0.f},
                  {"music_game", AudioBus::Music, 0.5f, 0, 0.f}};
    for (const auto& s : sounds) {
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(
            LoadWav(assets / "Resources" / "Sounds" / (std::string(s.id) + ".wav"), clip, error))
            << error;
        SoundDef def = Def(s.id, s.bus);
        def.volume = s.volume;
        def.maxVoices = s.cap;
        def.streakStep = s.streak;
        // Set for every sound, but it matters only for coin_collect, the one with a streak step
        // above 0: its pitch climbs by at most 12 semitones, an octave.
        def.streakMax = 12;
        def.volumeJitter = 0.1f;
        def.loop = s.bus == AudioBus::Music;
        audio.AddSound(def, std::move(clip));
    }
    const auto path = TempFile("coins.wav");
    std::string error;
    ASSERT_TRUE(audio.OpenFile(path, error)) << error;
    audio.PlayMusic("music_game");
    audio.Advance(1.0);  // the music has faded in
    // Two starts every 5 ms, 400 in all, far more than the caps of 4 and 2 let sound together.
    for (int i = 0; i < 200; ++i) {
        audio.Play("coin_collect");
        audio.Play("coin_wallet");
        audio.Advance(1.0 / 200.0);
    }
    // Gives the last coins time to ring out into the file before it closes.
    audio.Advance(0.5);
    ASSERT_TRUE(audio.CloseFile());
    AudioClip mix;
    // Measures the finished file, so the mixing and the conversion to 16-bit samples are both
    // covered.
    ASSERT_TRUE(LoadWav(path, mix, error)) << error;
    std::filesystem::remove(path);
    float peak = 0.f;
    for (float v : mix.samples)
        peak = std::max(peak, std::fabs(v));
    // The largest positive 16-bit sample over 32768. The comparison is strict, so even one sample
    // at that limit fails.
    EXPECT_LT(peak, 32767.f / 32768.f) << "under 0 dBFS";
    EXPECT_GT(peak, 0.5f) << "and loud";
}

}  // namespace
