#pragma once
// The desktop's sound output through SDL2's core audio: one device at 48 kHz, 16-bit, whose
// callback renders a mixer. Nothing here allocates or locks once the device plays.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Mixer;

class AudioDevice {
public:
    static constexpr int kBufferFrames = 480;  // 10 ms at 48 kHz

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default device (SDL's driver as SDL_AUDIODRIVER chooses) and starts it
    // rendering `mixer`, which must outlive the device; false with a one-line reason when
    // there is no device.
    bool Open(Mixer& mixer, std::string& reason);
    void Close();
    bool isOpen() const { return m_device != 0; }
    // SDL's name of the driver in use ("pulseaudio", "alsa", "disk"), empty when closed.
    const std::string& driver() const { return m_driver; }
    int channels() const { return m_channels; }
    int bufferFrames() const { return m_frames; }

    // What the callback does with a request for `frames` frames of `channels` 16-bit samples:
    // renders the mixer in pieces of the scratch buffer's size and converts them.
    static void Fill(Mixer& mixer, float* scratch, int scratchFrames, std::int16_t* out, int frames,
                     int channels);

private:
    static void Callback(void* self, std::uint8_t* stream, int length);

    std::uint32_t m_device = 0;
    Mixer* m_mixer = nullptr;
    int m_channels = 2;
    int m_frames = kBufferFrames;
    std::vector<float> m_mono;  // sized at Open, never in the callback
    std::string m_driver;
    bool m_subsystem = false;
};

}  // namespace Engine
