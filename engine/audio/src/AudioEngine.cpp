/*
 * Holds the game's sounds and decides what starts, at which pitch and gain, and which buses are
 * heard. Starts, stops and bus gains go to up to two mixers: one rendered by the audio device on
 * its own thread, the other rendered into a WAV file by Advance. Advance also moves the clock that
 * streaks and recent starts are measured on, so it has to be called regularly even with no file
 * open. Mutes and volumes are kept here and sent to a mixer when it is created or when they
 * change.
 */
#include "Engine/AudioEngine.h"

#include "Engine/AudioDevice.h"
#include "Engine/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

namespace Engine {
namespace {

// Not owned; the engine's destructor clears it if it still points there.
AudioEngine* g_current = nullptr;

constexpr unsigned kAllBuses =
    static_cast<unsigned>(AudioMute::Switch) | static_cast<unsigned>(AudioMute::AppPaused) |
    static_cast<unsigned>(AudioMute::FocusLost) | static_cast<unsigned>(AudioMute::Ad);

// Turns semitones into a speed ratio: 12 gives 2, 0 gives 1 and -12 gives 0.5.
float Semitones(float steps) {
    return std::exp2(steps / 12.f);
}

}  // namespace

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() {
    CloseDevice();  // the audio thread stops before the clips go
    CloseFile();
    if (g_current == this) g_current = nullptr;
}

AudioEngine* AudioEngine::Current() {
    return g_current;
}

void AudioEngine::SetCurrent(AudioEngine* engine) {
    g_current = engine;
}

int AudioEngine::Find(std::string_view id) const {
    for (std::size_t i = 0; i < m_sounds.size(); ++i)
        if (m_sounds[i].def.id == id) return static_cast<int>(i);
    return -1;
}

// The pointer leads into m_sounds, so adding a sound can leave it dangling.
const SoundDef* AudioEngine::Sound(std::string_view id) const {
    const int i = Find(id);
    return i >= 0 ? &m_sounds[static_cast<std::size_t>(i)].def : nullptr;
}

void AudioEngine::AddSound(const SoundDef& def, AudioClip clip) {
    // Clips are kept even when their sound is replaced, because a voice in a mixer may still be
    // reading the old one through a plain pointer.
    m_clips.push_back(std::make_unique<AudioClip>(std::move(clip)));
    Entry entry;
    entry.def = def;
    entry.clip = m_clips.back().get();
    if (const int i = Find(def.id); i >= 0) {
        // Replacing in place keeps the index, which the recorded starts and the mixers' voices use
        // to identify the sound.
        m_sounds[static_cast<std::size_t>(i)] = entry;
    } else {
        m_sounds.push_back(entry);
    }
}

void AudioEngine::Seed(std::uint64_t seed) {
    m_random = seed ^ 0x9E3779B97F4A7C15ull;
}

float AudioEngine::Uniform() {
    // splitmix64: small, fast and the same everywhere.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; dividing by 2^53 gives 0 to 1, which is then stretched
    // to -1 to 1.
    return static_cast<float>(static_cast<double>(z >> 11) / 9007199254740992.0 * 2.0 - 1.0);
}

void AudioEngine::Send(const VoiceStart& start) {
    m_lastStart = start;
    if (m_deviceMixer) m_deviceMixer->Start(start);
    if (m_fileMixer) m_fileMixer->Start(start);
}

void AudioEngine::Record(int sound) {
    // A ring: m_startCount counts every start so far, and its remainder picks the slot, so the
    // oldest start is overwritten once the ring is full.
    m_starts[m_startCount % m_starts.size()] = Start{Clock(), sound};
    ++m_startCount;
    char line[160];
    std::snprintf(line, sizeof line, "[Audio] %s at %.3f",
                  m_sounds[static_cast<std::size_t>(sound)].def.id.c_str(), Clock());
    Log::Debug(line);
}

bool AudioEngine::IsOpen(AudioBus bus) const {
    if (m_mutes & kAllBuses) return false;
    // The interface bus stays open while the game is paused, so menus can still sound.
    if (bus != AudioBus::Interface && IsMuted(AudioMute::GamePaused)) return false;
    return m_volume[static_cast<std::size_t>(bus)] > 0.f;
}

float AudioEngine::BusGain(AudioBus bus) const {
    return IsOpen(bus) ? m_volume[static_cast<std::size_t>(bus)] : 0.f;
}

void AudioEngine::SendBusGains(float seconds) {
    for (int b = 0; b < kAudioBusCount; ++b) {
        const auto bus = static_cast<AudioBus>(b);
        if (m_deviceMixer) m_deviceMixer->SetBusGain(bus, BusGain(bus), seconds);
        if (m_fileMixer) m_fileMixer->SetBusGain(bus, BusGain(bus), seconds);
    }
}

// Returns false for an unknown sound and for a closed bus. A refused play leaves the streak and
// the random sequence untouched.
bool AudioEngine::Play(std::string_view id) {
    const int index = Find(id);
    if (index < 0) return false;
    Entry& e = m_sounds[static_cast<std::size_t>(index)];
    if (!IsOpen(e.def.bus)) return false;
    const double now = Clock();
    float steps = 0.f;
    if (e.def.streakStep > 0.f) {
        // Plays that follow the previous start within streakReset climb in pitch: after a longer
        // gap, a streakMax of 3 gives streaks 0, 1, 2, 3, 3. The window runs from the latest
        // start, not from the first of the streak.
        e.streak =
            now - e.lastStart <= e.def.streakReset ? std::min(e.streak + 1, e.def.streakMax) : 0;
        steps = e.def.streakStep * static_cast<float>(e.streak);
    }
    e.lastStart = now;
    VoiceStart s;
    s.clip = e.clip;
    s.sound = static_cast<std::uint16_t>(index);
    // A cap of 0 means no limit in the mixer.
    s.cap = static_cast<std::uint16_t>(std::max(e.def.maxVoices, 0));
    s.bus = e.def.bus;
    s.loop = e.def.loop;
    // Uniform is drawn twice per started sound, even with no jitter, so changing one sound's
    // jitter does not shift the random values of later ones.
    s.pitch = Semitones(steps + e.def.pitchJitter * Uniform());
    s.gain = e.def.volume * std::max(0.f, 1.f + e.def.volumeJitter * Uniform());
    s.fadeIn = e.def.fadeIn;
    s.fadeOut = e.def.fadeOut;
    Send(s);
    Record(index);
    return true;
}

bool AudioEngine::PlayMusic(std::string_view id) {
    const int index = Find(id);
    if (index < 0) return false;
    // Asking for the music already playing succeeds without restarting it.
    if (m_music == id) return true;
    // The old track fades out while the new one fades in, since each is a voice of its own with
    // its own tag. Unlike Play, there is no test for an open bus: music started while muted is
    // held by the mixer until its bus opens.
    StopMusic();
    const Entry& e = m_sounds[static_cast<std::size_t>(index)];
    VoiceStart s;
    s.clip = e.clip;
    s.tag = m_musicTag = m_nextTag++;
    s.sound = static_cast<std::uint16_t>(index);
    s.bus = e.def.bus;
    s.loop = true;
    s.gain = e.def.volume;
    s.fadeIn = kMusicFadeSeconds;
    s.fadeOut = kMusicFadeSeconds;
    Send(s);
    m_music = e.def.id;
    Record(index);
    return true;
}

void AudioEngine::StopMusic() {
    if (m_musicTag == 0) return;
    if (m_deviceMixer) m_deviceMixer->Stop(m_musicTag);
    if (m_fileMixer) m_fileMixer->Stop(m_musicTag);
    m_musicTag = 0;
    m_music.clear();
}

void AudioEngine::SetVolume(AudioBus bus, float volume) {
    m_volume[static_cast<std::size_t>(bus)] = std::clamp(volume, 0.f, 1.f);
    SendBusGains(kMuteFadeSeconds);
}

void AudioEngine::SetMuted(AudioMute reason, bool muted) {
    const unsigned before = m_mutes;
    if (muted) {
        m_mutes |= static_cast<unsigned>(reason);
    } else {
        m_mutes &= ~static_cast<unsigned>(reason);
    }
    // Sending only on a change keeps repeated calls from filling the mixers' command rings.
    if (m_mutes != before) SendBusGains(kMuteFadeSeconds);
}

std::vector<std::string> AudioEngine::MuteNames() const {
    static constexpr std::pair<AudioMute, const char*> names[] = {
        {AudioMute::Switch, "switch"},
        {AudioMute::AppPaused, "paused"},
        {AudioMute::FocusLost, "focus"},
        {AudioMute::Ad, "ad"},
        {AudioMute::GamePaused, "game-paused"}};
    std::vector<std::string> out;
    for (const auto& [reason, name] : names)
        if (IsMuted(reason)) out.emplace_back(name);
    return out;
}

bool AudioEngine::OpenDevice(std::string& reason) {
    CloseDevice();
    // The mixer comes before the device, whose callback may render from it as soon as Open
    // succeeds. The gains are queued first so that the first block already applies them.
    m_deviceMixer = std::make_unique<Mixer>(kSampleRate);
    for (int b = 0; b < kAudioBusCount; ++b)
        m_deviceMixer->SetBusGain(static_cast<AudioBus>(b), BusGain(static_cast<AudioBus>(b)), 0.f);
    m_device = std::make_unique<AudioDevice>();
    if (!m_device->Open(*m_deviceMixer, reason)) {
        m_device.reset();
        m_deviceMixer.reset();
        return false;
    }
    return true;
}

void AudioEngine::CloseDevice() {
    if (m_device && m_device->isOpen()) {
        // The last sound fades out rather than stopping on a click, then the device goes.
        for (int b = 0; b < kAudioBusCount; ++b)
            m_deviceMixer->SetBusGain(static_cast<AudioBus>(b), 0.f, kCloseFadeSeconds);
        // This blocks the caller. The fade begins only when the audio thread next renders, so the
        // wait is longer than the fade itself.
        std::this_thread::sleep_for(std::chrono::duration<float>(kCloseFadeSeconds * 2.f));
    }
    // The device must be closed before its mixer is destroyed, because the callback uses the
    // mixer.
    if (m_device) m_device->Close();
    m_device.reset();
    m_deviceMixer.reset();
}

bool AudioEngine::HasDevice() const {
    return m_device && m_device->isOpen();
}

std::string AudioEngine::DeviceDriver() const {
    return HasDevice() ? m_device->driver() : std::string();
}

bool AudioEngine::OpenFile(const std::filesystem::path& path, std::string& error) {
    auto writer = std::make_unique<WavWriter>();
    if (!writer->Open(path, kSampleRate)) {
        error = "cannot write the audio file " + path.string();
        return false;
    }
    // A new recording replaces the old only once its file has opened; the old writer is then
    // closed by its destructor.
    m_file = std::move(writer);
    m_fileMixer = std::make_unique<Mixer>(kSampleRate);
    for (int b = 0; b < kAudioBusCount; ++b)
        m_fileMixer->SetBusGain(static_cast<AudioBus>(b), BusGain(static_cast<AudioBus>(b)), 0.f);
    m_fileBuffer.assign(1024, 0.f);
    return true;
}

bool AudioEngine::CloseFile() {
    if (!m_file) return true;
    const bool ok = m_file->Close();
    m_file.reset();
    m_fileMixer.reset();
    return ok;
}

void AudioEngine::Advance(double seconds) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0.0)) return;
    m_clock += seconds;
    // The target comes from the whole clock, so rounding never adds up. At 48000 Hz, steps of
    // 1/144 s reach frames 333, 667 and 1000.
    const auto target = static_cast<std::uint64_t>(std::llround(m_clock * kSampleRate));
    if (target <= m_rendered) return;
    std::uint64_t left = target - m_rendered;
    // This moves on even without a file, so a recording opened later starts from now rather than
    // rendering the time already gone.
    m_rendered = target;
    if (!m_fileMixer) return;
    while (left > 0) {
        const int n = static_cast<int>(std::min<std::uint64_t>(left, m_fileBuffer.size()));
        m_fileMixer->Render(m_fileBuffer.data(), n);
        m_file->Write(m_fileBuffer.data(), static_cast<std::size_t>(n));
        left -= static_cast<std::uint64_t>(n);
    }
}

std::vector<std::pair<std::string, int>> AudioEngine::RecentStarts() const {
    std::map<std::string, int> counts;
    const double now = Clock();
    const std::size_t kept = std::min(m_startCount, m_starts.size());
    for (std::size_t i = 0; i < kept; ++i) {
        // Walks back from the newest start. With 8 slots and 10 starts the order is 1, 0, 7 and so
        // on; since the clock never runs backwards, the first start that is too old ends the
        // search.
        const Start& s = m_starts[(m_startCount - 1 - i) % m_starts.size()];
        if (s.at < now - kRecentSeconds) break;
        ++counts[m_sounds[static_cast<std::size_t>(s.sound)].def.id];
    }
    return {counts.begin(), counts.end()};
}

}  // namespace Engine
