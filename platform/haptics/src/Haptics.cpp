/*
 * Keeps all haptic state in one function-local object and sends each accepted haptic through Play,
 * which stamps it, records it and hands it to the output. No timer ends a continuous haptic: its
 * end time is stored, and IsContinuousPlaying clears the flag when next asked. The state has no
 * lock, so calls must not overlap across threads.
 */
#include "Platform/Haptics.h"

#include "Engine/Time.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform {

namespace {

struct State {
    bool active = true;
    bool supported = false;
    Haptics::Output output;
    std::deque<HapticEntry> record;
    std::size_t capacity = 1024;
    bool continuous = false;
    double continuousEnd = 0.0;  // real seconds
    float continuousIntensity = 0.f;
    float continuousSharpness = 0.f;
    double busyUntil = 0.0;  // real seconds; when the last preset, tap or vibration ends
};

State& S() {
    static State state;
    return state;
}

// NaN is tested first because std::clamp would return it unchanged: its comparisons with NaN are
// all false.
float Unit(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
// Has the same NaN test, since std::max(v, 0.f) would also return a NaN passed first.
float Seconds(float v) {
    return std::isnan(v) ? 0.f : std::max(v, 0.f);
}
double Now() {
    return Engine::Time::realtimeSinceStartup();
}

// A transient is a single tap; this is how long an output should make it last.
constexpr float kTransientSeconds = 0.03f;

// Callers have already checked the switch and clamped the values; the time they pass is a
// placeholder overwritten here.
void Play(HapticEntry entry) {
    State& s = S();
    entry.time = Now();
    // The maximum keeps the longest end: a tap at 10.0 s would end at 10.03, but a Failure preset
    // played at 9.9 keeps busyUntil at 10.2.
    if (entry.kind == HapticEntryKind::Preset || entry.kind == HapticEntryKind::Transient ||
        entry.kind == HapticEntryKind::Vibrate)
        s.busyUntil = std::max(s.busyUntil, entry.time + entry.duration);
    s.record.push_back(entry);
    while (s.record.size() > s.capacity)
        s.record.pop_front();
    // Called last, so an output that reads the record finds this entry already in it.
    if (s.supported && s.output) s.output(entry);
}

// Must follow the order of HapticType, whose numeric value is the index.
constexpr std::array<std::string_view, 10> kNames{
    "Selection",    "Success",     "Warning",     "Failure",    "LightImpact",
    "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};

}  // namespace

std::string_view HapticTypeName(HapticType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : "None";
}

HapticPattern PresetPattern(HapticType type) {
    // Short taps for selection and impacts, longer buzzes for the notifications; rigid ones
    // sharp, soft ones dull.
    switch (type) {
        case HapticType::Selection:
            return {0.30f, 0.70f, 0.02f};
        case HapticType::Success:
            return {0.60f, 0.50f, 0.15f};
        case HapticType::Warning:
            return {0.75f, 0.60f, 0.20f};
        case HapticType::Failure:
            return {0.90f, 0.40f, 0.30f};
        case HapticType::LightImpact:
            return {0.35f, 0.50f, 0.04f};
        case HapticType::MediumImpact:
            return {0.60f, 0.50f, 0.06f};
        case HapticType::HeavyImpact:
            return {1.00f, 0.50f, 0.08f};
        case HapticType::RigidImpact:
            return {0.80f, 1.00f, 0.04f};
        case HapticType::SoftImpact:
            return {0.50f, 0.10f, 0.08f};
        case HapticType::None:
            break;
    }
    return {};
}

namespace Haptics {

void PlayPreset(HapticType type) {
    if (!S().active || type == HapticType::None) return;
    const HapticPattern p = PresetPattern(type);
    // A value outside the enum gets the all-zero pattern and is dropped here, before it reaches
    // the record.
    if (p.duration <= 0.f) return;  // not a preset we know
    Play({HapticEntryKind::Preset, type, p.intensity, p.sharpness, p.duration, 0.0});
}

void PlayTransient(float intensity, float sharpness) {
    if (!S().active) return;
    Play({HapticEntryKind::Transient, HapticType::None, Unit(intensity), Unit(sharpness),
          kTransientSeconds, 0.0});
}

void PlayContinuous(float intensity, float sharpness, float duration) {
    State& s = S();
    if (!s.active) return;
    const float d = Seconds(duration);
    // A zero, negative or NaN duration leaves nothing playing, even if a continuous haptic was
    // running, yet the entry is still recorded.
    s.continuous = d > 0.f;
    s.continuousEnd = Now() + d;
    s.continuousIntensity = Unit(intensity);
    s.continuousSharpness = Unit(sharpness);
    Play({HapticEntryKind::Continuous, HapticType::None, s.continuousIntensity,
          s.continuousSharpness, d, 0.0});
}

void UpdateContinuous(float intensity, float sharpness) {
    State& s = S();
    if (!s.active || !IsContinuousPlaying()) return;
    s.continuousIntensity = Unit(intensity);
    s.continuousSharpness = Unit(sharpness);
    // The entry carries the time left, as an update does not move the end: started at 5.0 s for 2
    // s and updated at 5.5, it says 1.5.
    Play({HapticEntryKind::ContinuousUpdate, HapticType::None, s.continuousIntensity,
          s.continuousSharpness, static_cast<float>(s.continuousEnd - Now()), 0.0});
}

void StopContinuous() {
    // One that has run out by itself gets no Stop entry.
    if (!IsContinuousPlaying()) return;
    S().continuous = false;
    Play({HapticEntryKind::Stop, HapticType::None, 0.f, 0.f, 0.f, 0.0});
}

void Stop() {
    State& s = S();
    // Read before the fields are cleared, since it decides whether a Stop entry is due. Unlike
    // StopContinuous, it also counts a preset, tap or vibration that has not run its length.
    const bool playing = IsContinuousPlaying() || Now() < s.busyUntil;
    s.continuous = false;
    s.busyUntil = 0.0;
    if (playing) Play({HapticEntryKind::Stop, HapticType::None, 0.f, 0.f, 0.f, 0.0});
}

void Vibrate() {
    if (!S().active) return;
    Play({HapticEntryKind::Vibrate, HapticType::None, 1.f, 0.5f, 0.4f, 0.0});
}

bool IsContinuousPlaying() {
    State& s = S();
    // Expiry happens here, so callers should ask this function and not read the flag directly.
    if (s.continuous && Now() >= s.continuousEnd) s.continuous = false;
    return s.continuous;
}

void SetHapticsActive(bool active) {
    if (!active) StopContinuous();
    S().active = active;
}

bool HapticsActive() {
    return S().active;
}

bool DeviceSupportsHaptics() {
    return S().supported;
}
void SetDeviceSupportsHaptics(bool supported) {
    S().supported = supported;
}

void SetOutput(Output output) {
    S().output = std::move(output);
}

const std::deque<HapticEntry>& Played() {
    // This is the live record, not a copy: later plays, ClearRecord and Reset change what the
    // reference shows.
    return S().record;
}
void ClearRecord() {
    S().record.clear();
}

void SetRecordCapacity(std::size_t capacity) {
    State& s = S();
    s.capacity = std::max<std::size_t>(capacity, 1);
    // Lowering the capacity drops the oldest entries at once, without waiting for the next play.
    while (s.record.size() > s.capacity)
        s.record.pop_front();
}

void Reset() {
    S() = State{};
}

}  // namespace Haptics
}  // namespace Platform
