/*
 * Mixes voices into a mono stream that one thread renders while another controls it. Start, Stop
 * and SetBusGain post commands to a lock-free ring; Render applies them at the start of a block,
 * then sums the voices through their envelopes and bus gains and limits the peaks. Voices and
 * buses are changed only on the rendering side, which is why they need no lock. The ring allows
 * for one posting thread and one rendering thread.
 */
#include "Engine/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Mixer::Mixer(int sampleRate) : m_rate(sampleRate > 0 ? sampleRate : 48000) {
    // The follower falls by 1/e in 80 ms: a limited burst comes back up smoothly.
    m_limiterRelease = std::exp(-1.f / (0.08f * static_cast<float>(m_rate)));
}

// The change per sample that covers 0 to 1 in the given time: 0.002 s at 48000 Hz is 96 samples,
// so 1/96. Anything shorter than a sample jumps at once.
float Mixer::Step(float seconds) const {
    const float samples = seconds * static_cast<float>(m_rate);
    return samples >= 1.f ? 1.f / samples : 1.f;
}

bool Mixer::Post(const Command& c) {
    const std::uint32_t head = m_head.load(std::memory_order_relaxed);
    // The acquire pairs with the release in Render, so a slot is reused only after its command has
    // been applied.
    const std::uint32_t tail = m_tail.load(std::memory_order_acquire);
    // Both counters run freely and may wrap; the unsigned difference is still the number of
    // waiting commands. When the ring is full the new command is dropped and the older ones stay.
    if (head - tail >= static_cast<std::uint32_t>(kRingSize)) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    m_ring[head % kRingSize] = c;
    // The release makes the command's contents visible before the new head is.
    m_head.store(head + 1, std::memory_order_release);
    return true;
}

bool Mixer::Start(const VoiceStart& start) {
    // Empty clips are kept out here because Render reads the first sample and divides by the
    // length without checking.
    if (!start.clip || start.clip->samples.empty()) return false;
    Command c;
    c.kind = Command::Kind::Start;
    c.start = start;
    return Post(c);
}

bool Mixer::Stop(std::uint32_t tag, float seconds) {
    Command c;
    c.kind = Command::Kind::Stop;
    c.tag = tag;
    c.seconds = seconds;
    return Post(c);
}

bool Mixer::SetBusGain(AudioBus bus, float gain, float seconds) {
    Command c;
    c.kind = Command::Kind::BusGain;
    c.bus = bus;
    c.gain = std::clamp(gain, 0.f, 1.f);
    c.seconds = seconds;
    return Post(c);
}

// The fade starts from the envelope's present level, so a voice at half level is gone in half the
// time. Render frees the voice when it reaches zero.
void Mixer::FadeOut(Voice& v, float step) {
    v.stopping = true;
    v.envelopeStep = -step;
}

void Mixer::StartVoice(const VoiceStart& s) {
    if (s.cap > 0) {
        int count = 0;
        Voice* oldest = nullptr;
        for (Voice& v : m_voices) {
            // Voices already fading out do not count towards the cap, so for a moment more than
            // cap voices of a sound can be heard.
            if (!v.active || v.stopping || v.sound != s.sound) continue;
            ++count;
            if (!oldest || v.order < oldest->order) oldest = &v;
        }
        if (count >= s.cap && oldest) FadeOut(*oldest, Step(kCapFadeSeconds));
    }
    Voice* slot = nullptr;
    for (Voice& v : m_voices)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot) {
        ++m_starved;
        return;
    }
    Voice& v = *slot;
    v = Voice{};
    v.clip = s.clip;
    // Clip samples per output sample: a 24000 Hz clip at pitch 1 in a 48000 Hz mixer moves by 0.5.
    // The pitch floor keeps the voice moving forward.
    v.step = static_cast<double>(std::max(s.pitch, 0.01f)) * s.clip->sampleRate / m_rate;
    v.gain = std::max(s.gain, 0.f);
    // Every start fades in, over 2 ms at least: no step, no click.
    v.envelopeStep = Step(std::max(s.fadeIn, 0.002f));
    v.fadeOutStep = Step(std::max(s.fadeOut, 0.002f));
    v.order = m_nextOrder++;
    v.tag = s.tag;
    v.sound = s.sound;
    v.bus = s.bus;
    v.loop = s.loop;
    v.active = true;
}

void Mixer::Apply(const Command& c) {
    switch (c.kind) {
        case Command::Kind::Start:
            StartVoice(c.start);
            break;
        case Command::Kind::Stop:
            for (Voice& v : m_voices)
                if (v.active && v.tag == c.tag && c.tag != 0)
                    FadeOut(v,
                            c.seconds >= 0.f ? Step(std::max(c.seconds, 0.002f)) : v.fadeOutStep);
            break;
        case Command::Kind::BusGain: {
            Bus& bus = m_buses[static_cast<std::size_t>(c.bus)];
            bus.target = c.gain;
            bus.step = Step(std::max(c.seconds, 0.002f));
            break;
        }
    }
}

void Mixer::Render(float* out, int frames) {
    // The head is read once, so commands posted while these are applied wait for the next block.
    const std::uint32_t head = m_head.load(std::memory_order_acquire);
    std::uint32_t tail = m_tail.load(std::memory_order_relaxed);
    for (; tail != head; ++tail)
        Apply(m_ring[tail % kRingSize]);
    m_tail.store(tail, std::memory_order_release);

    std::fill(out, out + frames, 0.f);
    if (frames <= 0) return;

    // Each bus moves linearly from its gain now to where its fade will be at the block's end.
    std::array<float, kAudioBusCount> from{}, delta{};
    std::array<bool, kAudioBusCount> held{};
    for (int b = 0; b < kAudioBusCount; ++b) {
        Bus& bus = m_buses[static_cast<std::size_t>(b)];
        from[b] = bus.gain;
        // With gain 1, target 0 and a step of 1/480, a block of 240 frames ends at 0.5; the next
        // one reaches 0 and is kept from passing it.
        const float reach = bus.step * static_cast<float>(frames);
        const float to = bus.gain < bus.target ? std::min(bus.target, bus.gain + reach)
                                               : std::max(bus.target, bus.gain - reach);
        delta[b] = (to - bus.gain) / static_cast<float>(frames);
        held[b] = bus.gain <= 0.f && to <= 0.f;
        bus.gain = to;
    }

    for (Voice& v : m_voices) {
        if (!v.active) continue;
        const int b = static_cast<int>(v.bus);
        // On a bus silent for the whole block, voices keep their position and envelope, so muted
        // sounds carry on where they left off.
        if (held[b]) continue;
        const float* data = v.clip->samples.data();
        const double length = static_cast<double>(v.clip->samples.size());
        float busGain = from[b];
        const float busDelta = delta[b];
        for (int i = 0; i < frames; ++i) {
            double pos = v.position;
            if (v.loop) {
                // The remainder keeps the fraction, so a loop stays in time: position 100.5 in a
                // 100-sample clip becomes 0.5.
                if (pos >= length) pos = std::fmod(pos, length);
            } else if (pos >= length - 1.0) {
                v.active = false;
                break;
            }
            const std::size_t at = static_cast<std::size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(at));
            // Only a looping voice can reach the wrap to 0, where the last sample blends into the
            // first.
            const std::size_t next = at + 1 < v.clip->samples.size() ? at + 1 : 0;
            const float s = data[at] + (data[next] - data[at]) * frac;
            v.envelope += v.envelopeStep;
            if (v.envelope >= 1.f) {
                v.envelope = 1.f;
                v.envelopeStep = 0.f;
            } else if (v.envelope <= 0.f && v.stopping) {
                v.active = false;
                break;
            }
            busGain += busDelta;  // the block's last sample is at the bus's new gain
            out[i] += s * v.gain * v.envelope * busGain;
            v.position = pos + v.step;
        }
    }

    // Peak limiter: the follower rises at once to any sample above it, so the gain it gives
    // always brings that sample under the ceiling; it falls back slowly.
    float follower = m_limiter;
    for (int i = 0; i < frames; ++i) {
        const float level = std::fabs(out[i]);
        // The follower is at least the sample's level, so the scaled sample cannot exceed
        // kCeiling: a follower at twice the ceiling halves it.
        follower = std::max(level, follower * m_limiterRelease);
        if (follower > kCeiling) out[i] *= kCeiling / follower;
    }
    // Carried into the next block so the limiter's gain does not jump at the boundary.
    m_limiter = follower;
}

// Includes voices that are fading out or held on a silent bus.
int Mixer::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : m_voices)
        n += v.active ? 1 : 0;
    return n;
}

// out must have room for frames * channels values; each mono sample is repeated once per channel.
void MonoToPcm16(const float* mono, int frames, int channels, std::int16_t* out) {
    for (int i = 0; i < frames; ++i) {
        const std::int16_t s = ToPcm16(mono[i]);
        for (int c = 0; c < channels; ++c)
            *out++ = s;
    }
}

}  // namespace Engine
