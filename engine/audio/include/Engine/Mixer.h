#pragma once
// The mixer: a fixed set of voices summed into a mono stream, with a gain per bus, a fade at
// every start and stop, a cap of voices per sound and a peak limiter at the end.
//
// Rules it keeps:
// - One thread posts commands (Post), one thread renders (Render); they meet in a ring of
//   fixed size with two atomic counters. Render never allocates, locks or waits; a command
//   that finds the ring full is dropped and counted.
// - A start over its sound's cap fades the oldest voice of that sound out (a few ms) and
//   takes a free voice; with no free voice at all the start is dropped.
// - A bus whose gain has faded to 0 holds its voices where they are: music paused by a mute
//   goes on from there when the bus opens again.
// - The limiter keeps every output sample within kCeiling, so a crowd of voices never clips.

#include "Engine/AudioClip.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Engine {

enum class AudioBus : std::uint8_t { Effects, Interface, Music };
inline constexpr int kAudioBusCount = 3;

struct VoiceStart {
    const AudioClip* clip = nullptr;  // must outlive the voice
    std::uint32_t tag = 0;            // the caller's name for the voice, for Stop; 0 for none
    std::uint16_t sound = 0;          // which sound this is, for its cap
    std::uint16_t cap = 0;            // voices of this sound at once; 0 for no cap
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    float gain = 1.f;     // linear
    float pitch = 1.f;    // playback rate: 2 is an octave up
    float fadeIn = 0.f;   // seconds
    float fadeOut = 0.f;  // seconds, when it is stopped or stolen
};

class Mixer {
public:
    static constexpr int kVoices = 64;
    static constexpr int kRingSize = 512;      // commands in flight
    static constexpr float kCeiling = 0.944f;  // about -0.5 dBFS
    static constexpr float kCapFadeSeconds = 0.006f;

    explicit Mixer(int sampleRate = 48000);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return m_rate; }

    // Posting thread: starts a voice at the next render.
    bool Start(const VoiceStart& start);
    // Posting thread: fades out every voice with this tag (over its own fade-out, or `seconds`
    // when given).
    bool Stop(std::uint32_t tag, float seconds = -1.f);
    // Posting thread: moves a bus's gain to `gain` over `seconds`.
    bool SetBusGain(AudioBus bus, float gain, float seconds);
    // Commands dropped because the ring was full.
    std::uint32_t dropped() const { return m_dropped.load(std::memory_order_relaxed); }

    // Rendering thread: writes `frames` mono samples.
    void Render(float* out, int frames);
    // Rendering thread (or either, when the other is idle): voices sounding now.
    int ActiveVoices() const;
    // Rendering thread: starts dropped for want of a free voice.
    std::uint32_t starved() const { return m_starved; }

private:
    struct Command {
        enum class Kind : std::uint8_t { Start, Stop, BusGain } kind = Kind::Start;
        VoiceStart start;
        std::uint32_t tag = 0;
        AudioBus bus = AudioBus::Effects;
        float gain = 0.f;
        float seconds = 0.f;
    };
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0.0;  // in the clip's samples
        double step = 1.0;      // clip samples per output sample
        float gain = 1.f;
        float envelope = 0.f;      // 0 to 1, the fades
        float envelopeStep = 0.f;  // per output sample, signed
        float fadeOutStep = 0.f;   // per output sample, used when stopped
        std::uint64_t order = 0;   // start order: lower is older
        std::uint32_t tag = 0;
        std::uint16_t sound = 0;
        AudioBus bus = AudioBus::Effects;
        bool loop = false;
        bool stopping = false;
        bool active = false;
    };
    struct Bus {
        float gain = 1.f;
        float target = 1.f;
        float step = 0.f;  // per output sample, positive
    };

    bool Post(const Command& c);
    void Apply(const Command& c);
    void StartVoice(const VoiceStart& s);
    void FadeOut(Voice& v, float step);
    float Step(float seconds) const;  // 0-to-1 change per sample for a fade of that length

    int m_rate;
    std::array<Command, kRingSize> m_ring{};
    std::atomic<std::uint32_t> m_head{0};  // written by the poster
    std::atomic<std::uint32_t> m_tail{0};  // written by the renderer
    std::atomic<std::uint32_t> m_dropped{0};
    std::array<Voice, kVoices> m_voices{};
    std::array<Bus, kAudioBusCount> m_buses{};
    std::uint64_t m_nextOrder = 1;
    std::uint32_t m_starved = 0;
    float m_limiter = 0.f;         // the peak follower
    float m_limiterRelease = 0.f;  // per-sample decay of the follower
};

// Writes mono samples as interleaved 16-bit frames of `channels` channels.
void MonoToPcm16(const float* mono, int frames, int channels, std::int16_t* out);

}  // namespace Engine
