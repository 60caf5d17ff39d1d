#pragma once
// The main thread's front to sound: sounds registered by id, effects and music played by id
// with their variations, the mutes, and the two outputs: the desktop's device (mixed on the
// audio thread) and a WAV file of the mix (rendered here, in the frames' time, so a headless
// run writes what a window would play).
//
// Rules it keeps:
// - Every random choice (pitch and volume variation) is made here, once, and the same start
//   goes to both outputs: the file and the device hear the same voices.
// - A sound's streak: each start within `streakReset` seconds of the last raises the pitch
//   by `streakStep` semitones, up to `streakMax` steps; a longer pause starts again at 0.
// - A mute closes buses with a short fade: the switch, the application's pause, the lost
//   focus and a shown ad close every bus; the game's pause (time scale 0) closes effects and
//   music but leaves the interface's own sounds. An effect asked for on a closed bus is not
//   started; the music holds its place and goes on when its bus opens.
// - Clips, once added, live as long as the engine: the audio thread may still be reading one.

#include "Engine/AudioClip.h"
#include "Engine/Mixer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class AudioDevice;

// Why sound is off; several at once add up.
enum class AudioMute : std::uint8_t {
    Switch = 1,       // the player's sound switch is off
    AppPaused = 2,    // the application was paused
    FocusLost = 4,    // the window went to the background
    Ad = 8,           // a full-screen ad shows
    GamePaused = 16,  // the game's time is stopped: the interface still sounds
};

struct SoundDef {
    std::string id;
    AudioBus bus = AudioBus::Effects;
    float volume = 1.f;        // linear, 0 to 1
    float volumeJitter = 0.f;  // each start's gain varies by up to this share either way
    float pitchJitter = 0.f;   // semitones either way
    int maxVoices = 4;         // of this sound at once; 0 for no cap
    bool loop = false;
    float fadeIn = 0.002f;     // seconds
    float fadeOut = 0.03f;     // seconds
    float streakStep = 0.f;    // semitones added by each start of a streak
    int streakMax = 0;         // steps at most
    float streakReset = 0.5f;  // seconds without a start that end a streak
};

class AudioEngine {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr float kMuteFadeSeconds = 0.08f;
    static constexpr float kMusicFadeSeconds = 0.6f;
    static constexpr float kCloseFadeSeconds = 0.02f;  // the device's last fade
    static constexpr double kRecentSeconds = 1.0;

    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The engine the game plays through; none until the app sets one.
    static AudioEngine* Current();
    static void SetCurrent(AudioEngine* engine);

    // Registers a sound; an id given again points at the new clip from now on.
    void AddSound(const SoundDef& def, AudioClip clip);
    bool HasSound(std::string_view id) const { return Find(id) >= 0; }
    const SoundDef* Sound(std::string_view id) const;
    // Seeds the variations (the run's --seed): the same seed gives the same mix.
    void Seed(std::uint64_t seed);

    // Starts an effect; false when the id is unknown or its bus is muted.
    bool Play(std::string_view id);
    // Starts a looping sound as the music, fading out the one before; the same music again
    // goes on as it is. False when the id is unknown.
    bool PlayMusic(std::string_view id);
    void StopMusic();
    const std::string& CurrentMusic() const { return m_music; }

    // A bus's volume, 0 to 1 (the settings' effects and music levels).
    void SetVolume(AudioBus bus, float volume);
    float Volume(AudioBus bus) const { return m_volume[static_cast<std::size_t>(bus)]; }
    void SetMuted(AudioMute reason, bool muted);
    bool IsMuted(AudioMute reason) const { return (m_mutes & static_cast<unsigned>(reason)) != 0; }
    // True when a sound on this bus would be heard now.
    bool IsOpen(AudioBus bus) const;
    // The reasons in force, by name ("switch", "paused", "focus", "ad", "game-paused").
    std::vector<std::string> MuteNames() const;

    // The desktop's device; false with a one-line reason when there is none.
    bool OpenDevice(std::string& reason);
    // Fades everything out (kCloseFadeSeconds, waited for) and closes the device.
    void CloseDevice();
    bool HasDevice() const;
    std::string DeviceDriver() const;
    // The mix as a WAV file from now on; false with a reason when it cannot be created.
    bool OpenFile(const std::filesystem::path& path, std::string& error);
    // Ends the file (its header's sizes); false when a write failed.
    bool CloseFile();
    bool HasFile() const { return m_fileMixer != nullptr; }

    // The frame's time has passed: the clock moves on and the file gets its samples.
    void Advance(double seconds);
    // Seconds since the start, as the file counts them: where the next start will sound.
    double Clock() const { return static_cast<double>(m_rendered) / kSampleRate; }

    // Starts of the last second, by id, in id order.
    std::vector<std::pair<std::string, int>> RecentStarts() const;
    // What the last start sent to the outputs (its pitch and gain with their variations).
    const VoiceStart& LastStart() const { return m_lastStart; }

private:
    struct Entry {
        SoundDef def;
        const AudioClip* clip = nullptr;
        double lastStart = -1e9;
        int streak = 0;
    };
    struct Start {
        double at = 0.0;
        int sound = -1;
    };

    int Find(std::string_view id) const;
    void Send(const VoiceStart& start);
    void SendBusGains(float seconds);
    float BusGain(AudioBus bus) const;
    float Uniform();  // -1 to 1
    void Record(int sound);

    std::vector<std::unique_ptr<AudioClip>> m_clips;  // never freed before the engine
    std::vector<Entry> m_sounds;
    std::array<float, kAudioBusCount> m_volume{1.f, 1.f, 1.f};
    unsigned m_mutes = 0;
    std::uint64_t m_random = 0x9E3779B97F4A7C15ull;
    std::string m_music;
    std::uint32_t m_musicTag = 0;
    std::uint32_t m_nextTag = 1;
    std::unique_ptr<Mixer> m_deviceMixer;
    std::unique_ptr<AudioDevice> m_device;
    std::unique_ptr<Mixer> m_fileMixer;
    std::unique_ptr<WavWriter> m_file;
    std::vector<float> m_fileBuffer;
    double m_clock = 0.0;          // seconds advanced
    std::uint64_t m_rendered = 0;  // samples of the clock so far
    std::array<Start, 1024> m_starts{};
    std::size_t m_startCount = 0;  // starts ever recorded
    VoiceStart m_lastStart;
};

}  // namespace Engine
