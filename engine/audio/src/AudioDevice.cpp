/*
 * Plays a Mixer through SDL. Open starts SDL's audio subsystem, opens a 16-bit stereo device and
 * unpauses it; from then on SDL calls Callback on its own thread, which has Fill render mono
 * blocks and copy them to the output channels. The mixer is borrowed, so it must outlive the open
 * device. Close undoes whatever part of Open was done.
 */
#include "Engine/AudioDevice.h"

#include "Engine/Mixer.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(Mixer& mixer, std::string& reason) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("SDL's audio did not start: ") + SDL_GetError();
        return false;
    }
    m_subsystem = true;
    m_mixer = &mixer;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(kBufferFrames);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts to what the hardware takes, so the callback
    // always fills the frames it asked for.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        reason = std::string("no audio device: ") + SDL_GetError();
        // The reason is taken before Close, as the SDL calls in there could replace the error
        // text.
        Close();
        return false;
    }
    m_channels = have.channels;
    m_frames = have.samples > 0 ? have.samples : kBufferFrames;
    // The callback may be asked for more than the buffer it was given; it renders in pieces
    // of this size.
    m_mono.assign(static_cast<std::size_t>(std::max(m_frames, kBufferFrames)), 0.f);
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    // SDL opens devices paused, so the callback cannot run before the channel count and scratch
    // buffer above are set.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void AudioDevice::Close() {
    if (m_device != 0) {
        // Closing the device ends the callbacks, so it has to come before m_mixer is cleared.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
    m_driver.clear();
    m_mixer = nullptr;
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<AudioDevice*>(self);
    const int frameBytes = static_cast<int>(sizeof(std::int16_t)) * device->m_channels;
    Fill(*device->m_mixer, device->m_mono.data(), static_cast<int>(device->m_mono.size()),
         reinterpret_cast<std::int16_t*>(stream), length / frameBytes, device->m_channels);
}

// scratchFrames must be above zero or the loop never ends. With 512 of scratch, a request for 1000
// frames is rendered as 512 and then 488.
void AudioDevice::Fill(Mixer& mixer, float* scratch, int scratchFrames, std::int16_t* out,
                       int frames, int channels) {
    while (frames > 0) {
        const int n = std::min(frames, scratchFrames);
        mixer.Render(scratch, n);
        MonoToPcm16(scratch, n, channels, out);
        out += n * channels;
        frames -= n;
    }
}

}  // namespace Engine
