// The audio callback's cost: one 10 ms buffer (480 frames at 48 kHz, 16-bit stereo out) mixed
// from 32 sounding voices of the game's own clips, with starts arriving as a coin streak sends
// them (two a buffer, over their cap, so older voices are stolen and faded), and the heap
// allocations made inside the callback (every allocator is counted: there must be none).

#include "Engine/AudioClip.h"
#include "Engine/AudioDevice.h"
#include "Engine/Mixer.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 480;  // 10 ms
constexpr int kChannels = 2;

Engine::AudioClip Load(const char* id) {
    Engine::AudioClip clip;
    std::string error;
    const auto path = std::filesystem::path(IDLE_ASSETS_DIR) / "Resources" / "Sounds" /
                      (std::string(id) + ".wav");
    if (!Engine::LoadWav(path, clip, error)) clip.samples.assign(48000, 0.1f);  // still a load
    return clip;
}

void BM_AudioCallback32Voices(benchmark::State& state) {
    const char* ids[] = {"music_game",   "music_menu", "unlock_fanfare", "welcome_back",
                         "worker_hired", "ad_reward",  "item_delivered"};
    std::vector<Engine::AudioClip> clips;
    for (const char* id : ids)
        clips.push_back(Load(id));
    const Engine::AudioClip coin = Load("coin_collect");
    Engine::Mixer mixer(48000);
    // 28 looping voices, at pitches that make each resample (none steps by whole samples).
    for (int i = 0; i < 28; ++i) {
        Engine::VoiceStart s;
        s.clip = &clips[static_cast<std::size_t>(i) % clips.size()];
        s.sound = static_cast<std::uint16_t>(i);
        s.loop = true;
        s.gain = 0.05f;
        s.pitch = 0.9f + 0.01f * static_cast<float>(i);
        s.bus = i < 2 ? Engine::AudioBus::Music : Engine::AudioBus::Effects;
        mixer.Start(s);
    }
    Engine::VoiceStart coinStart;
    coinStart.clip = &coin;
    coinStart.sound = 100;
    coinStart.cap = 4;
    coinStart.gain = 0.3f;
    std::vector<float> scratch(kFrames);
    std::vector<std::int16_t> out(static_cast<std::size_t>(kFrames * kChannels));
    float pitch = 1.f;
    const auto buffer = [&] {
        for (int k = 0; k < 2; ++k) {
            coinStart.pitch = pitch;
            pitch = pitch > 1.9f ? 1.f : pitch * 1.0595f;
            mixer.Start(coinStart);
        }
        Engine::AudioDevice::Fill(mixer, scratch.data(), kFrames, out.data(), kFrames, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    };
    for (int i = 0; i < 50; ++i)
        buffer();  // the coin voices reach their cap
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        buffer();
    Bench::ExpectNoAllocations(state, before, state.iterations(), "allocs_per_buffer");
    state.counters["voices"] = mixer.ActiveVoices();  // after the count: the map allocates
}
BENCHMARK(BM_AudioCallback32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
