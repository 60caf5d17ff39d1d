#include "Engine/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Engine;

namespace {

constexpr int kRate = 48000;

AudioClip Constant(float value, int frames) {
    AudioClip clip;
    clip.samples.assign(static_cast<std::size_t>(frames), value);
    return clip;
}

// Renders in blocks of 480 frames (10 ms), as a device asks for them.
std::vector<float> Render(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (int at = 0; at < frames; at += 480)
        mixer.Render(out.data() + at, std::min(480, frames - at));
    return out;
}

float LargestStep(const std::vector<float>& s, float before = 0.f) {
    float worst = std::fabs(s.front() - before);
    for (std::size_t i = 1; i < s.size(); ++i)
        worst = std::max(worst, std::fabs(s[i] - s[i - 1]));
    return worst;
}

VoiceStart StartOf(const AudioClip& clip, std::uint16_t sound = 1, std::uint16_t cap = 0) {
    VoiceStart s;
    s.clip = &clip;
    s.sound = sound;
    s.cap = cap;
    return s;
}

TEST(MixerTest, AStartOverItsCapFadesTheOldestOutAndKeepsCapVoices) {
    const AudioClip clip = Constant(0.1f, kRate);
    Mixer mixer(kRate);
    for (int i = 0; i < 5; ++i)
        mixer.Start(StartOf(clip, 7, 2));
    mixer.Start(StartOf(clip, 8, 2));  // another sound has its own cap
    Render(mixer, 480);
    const auto settled = Render(mixer, 480);  // the stolen voices have faded by now
    EXPECT_EQ(mixer.ActiveVoices(), 3);
    EXPECT_NEAR(settled.back(), 0.3f, 1e-4f);
}

TEST(MixerTest, StartsStopsAndStealsAreFadedNotStepped) {
    // A full-scale constant would jump by 0.5 in one sample without the fades.
    const AudioClip clip = Constant(0.5f, kRate);
    Mixer mixer(kRate);
    VoiceStart s = StartOf(clip, 1, 1);
    s.tag = 9;
    s.fadeIn = 0.f;  // the shortest fade still applies
    s.fadeOut = 0.f;
    mixer.Start(s);
    auto out = Render(mixer, 480);
    EXPECT_LT(LargestStep(out), 0.01f);
    mixer.Start(s);  // over the cap of 1: the first voice is stolen while the second rises
    auto stolen = Render(mixer, 480);
    EXPECT_LT(LargestStep(stolen, out.back()), 0.01f);
    mixer.Stop(9);
    auto stopped = Render(mixer, 480);
    EXPECT_LT(LargestStep(stopped, stolen.back()), 0.01f);
    EXPECT_EQ(stopped.back(), 0.f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(MixerTest, AClosedBusHoldsItsVoicesWhereTheyWereAndFadesBothWays) {
    // A rising ramp: the output's value says where in the clip the voice is.
    AudioClip ramp;
    for (int i = 0; i < kRate; ++i)
        ramp.samples.push_back(0.5f * static_cast<float>(i) / kRate);
    Mixer mixer(kRate);
    VoiceStart s = StartOf(ramp);
    s.bus = AudioBus::Music;
    s.loop = true;
    mixer.Start(s);
    const auto playing = Render(mixer, 4800);
    mixer.SetBusGain(AudioBus::Music, 0.f, 0.01f);
    const auto closing = Render(mixer, 4800);
    EXPECT_LT(LargestStep(closing, playing.back()), 0.001f);
    EXPECT_EQ(closing.back(), 0.f);
    Render(mixer, 48000);  // a second of mute: the voice does not move
    mixer.SetBusGain(AudioBus::Music, 1.f, 0.01f);
    const auto open = Render(mixer, 4800);
    // 4800 + 480 samples played before the mute, then the fades' own few hundred.
    const float at = open.back() / 0.5f * kRate;
    EXPECT_GT(at, 4800 + 4800);
    EXPECT_LT(at, 4800 + 4800 + 1500);
    // The other buses were not touched.
    mixer.Start(StartOf(ramp));
    EXPECT_GT(Render(mixer, 480).back(), open.back());
}

TEST(MixerTest, PitchScalesTheLengthAndTheClipsRateIsHonoured) {
    struct Case {
        int clipRate;
        float pitch;
        int expectFrames;  // output samples the clip lasts
    } cases[] = {{48000, 1.f, 4800}, {48000, 2.f, 2400}, {24000, 1.f, 9600}, {48000, 0.5f, 9600}};
    for (const Case& c : cases) {
        AudioClip clip = Constant(0.25f, 4800);
        clip.sampleRate = c.clipRate;
        Mixer mixer(kRate);
        VoiceStart s = StartOf(clip);
        s.pitch = c.pitch;
        mixer.Start(s);
        const auto out = Render(mixer, 20000);
        int last = 0;
        for (int i = 0; i < 20000; ++i)
            if (out[static_cast<std::size_t>(i)] != 0.f) last = i;
        EXPECT_NEAR(last, c.expectFrames, 3) << c.clipRate << " " << c.pitch;
    }
}

TEST(MixerTest, TheLimiterKeepsAnyCrowdUnderTheCeiling) {
    const AudioClip clip = Constant(0.9f, kRate);
    Mixer mixer(kRate);
    for (int i = 0; i < Mixer::kVoices + 10; ++i)
        mixer.Start(StartOf(clip, static_cast<std::uint16_t>(i)));
    float peak = 0.f;
    for (int block = 0; block < 20; ++block)
        for (float v : Render(mixer, 480))
            peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, Mixer::kCeiling + 1e-6f);  // under 0 dBFS with room to spare
    EXPECT_GT(peak, 0.9f * Mixer::kCeiling);
    EXPECT_EQ(mixer.starved(), 10u);  // more starts than voices: the rest are dropped
}

TEST(MixerTest, AFullRingDropsAndCountsInsteadOfWaiting) {
    const AudioClip clip = Constant(0.1f, 480);
    Mixer mixer(kRate);
    for (int i = 0; i < Mixer::kRingSize + 5; ++i)
        mixer.Start(StartOf(clip));
    EXPECT_EQ(mixer.dropped(), 5u);
    Render(mixer, 10);
    EXPECT_TRUE(mixer.Start(StartOf(clip)));  // room again once rendered
}

}  // namespace
