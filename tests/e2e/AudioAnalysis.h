#pragma once
// Reading a run's sound back: the samples of its --audio-out WAV or of SDL's "disk" driver
// recording, the loud stretches in them, and the starts its log names.

#include "GameProcess.h"

#include <cmath>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace E2E {

inline constexpr int kAudioRate = 48000;
inline constexpr int kAudioWindow = 480;  // 10 ms

// Mono samples of the game's WAV (a 44-byte header) or of a raw recording of 16-bit frames
// with `channels` channels (the first channel is read).
inline std::vector<float> ReadSamples(const std::string& path, bool wav, int channels = 1) {
    const std::string bytes = ReadAll(path);
    std::vector<float> out;
    std::size_t at = 0;
    if (wav) {
        if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return out;
        at = 44;
    }
    const std::size_t frame = 2u * static_cast<std::size_t>(channels);
    for (; at + frame <= bytes.size(); at += frame) {
        const auto lo = static_cast<std::uint8_t>(bytes[at]);
        const auto hi = static_cast<std::uint8_t>(bytes[at + 1]);
        out.push_back(static_cast<float>(static_cast<std::int16_t>(lo | hi << 8)) / 32768.f);
    }
    return out;
}

// Whether each 10 ms window's RMS is over -30 dBFS.
inline std::vector<bool> LoudWindows(const std::vector<float>& s) {
    const double loudRms = std::pow(10.0, -30.0 / 20.0);
    std::vector<bool> loud;
    for (std::size_t at = 0; at + kAudioWindow <= s.size(); at += kAudioWindow) {
        double sum = 0;
        for (std::size_t i = at; i < at + kAudioWindow; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        loud.push_back(std::sqrt(sum / kAudioWindow) > loudRms);
    }
    return loud;
}

// Seconds at which a loud stretch begins: a loud window after at least 50 ms of quiet (a
// sound's own tail that dips under the line for a moment is not a new stretch).
inline std::vector<double> LoudOnsets(const std::vector<bool>& loud) {
    std::vector<double> out;
    for (std::size_t w = 0; w < loud.size(); ++w) {
        if (!loud[w]) continue;
        bool quietBefore = true;
        for (std::size_t k = 1; k <= 5 && k <= w; ++k)
            quietBefore = quietBefore && !loud[w - k];
        if (quietBefore) out.push_back(static_cast<double>(w) * kAudioWindow / kAudioRate);
    }
    return out;
}

// True when some window from `seconds` on, within 50 ms, is loud.
inline bool HeardAt(const std::vector<bool>& loud, double seconds) {
    if (seconds < 0) return false;
    const auto first = static_cast<std::size_t>(seconds * kAudioRate / kAudioWindow);
    for (std::size_t w = first; w < first + 5 && w < loud.size(); ++w)
        if (loud[w]) return true;
    return false;
}

struct SoundStart {
    std::string id;
    double at;  // seconds of the run's sound clock
};

// The log's "[Audio] ID at T" lines of the effects (the music is left out).
inline std::vector<SoundStart> LoggedStarts(const std::string& log) {
    std::vector<SoundStart> out;
    static const std::regex line(R"(\[Audio\] (\S+) at ([0-9.]+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
         ++it)
        if ((*it)[1].str().rfind("music", 0) != 0) out.push_back({(*it)[1], std::stod((*it)[2])});
    return out;
}

}  // namespace E2E
