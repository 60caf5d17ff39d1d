#pragma once
// A sound's samples in memory, mono floats from -1 to 1, and the WAV files they come from
// and the mix goes to (16-bit PCM, little-endian).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

struct AudioClip {
    std::vector<float> samples;  // mono, -1 to 1
    int sampleRate = 48000;      // samples a second
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

// Reads a 16-bit PCM WAV (mono, or stereo mixed down); false with a one-line reason when the
// bytes are not one.
bool ParseWav(const std::vector<std::uint8_t>& bytes, AudioClip& out, std::string& error);
bool LoadWav(const std::filesystem::path& path, AudioClip& out, std::string& error);

// Writes mono 16-bit PCM as it comes; the sizes in the header are set by Close.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False when the file cannot be created.
    bool Open(const std::filesystem::path& path, int sampleRate);
    // Appends samples, each clamped to -1..1 and rounded to 16 bits.
    void Write(const float* samples, std::size_t count);
    // Sets the header's sizes and closes; false when a write failed. Safe to call twice.
    bool Close();
    bool isOpen() const { return m_file != nullptr; }
    std::uint64_t frames() const { return m_frames; }

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_frames = 0;
    bool m_failed = false;
    std::vector<std::int16_t> m_buffer;
};

// A float sample as the 16-bit value written to files and devices.
inline std::int16_t ToPcm16(float s) {
    const float c = s > 1.f ? 1.f : (s < -1.f ? -1.f : s);
    const float scaled = c * 32767.f;
    return static_cast<std::int16_t>(scaled >= 0.f ? scaled + 0.5f : scaled - 0.5f);
}

}  // namespace Engine
