#pragma once
// Our haptics layer, in place of a phone's haptics library: typed presets, transient and
// continuous haptics, a global switch. Nothing here touches hardware: every haptic played is
// kept in a record (tests read it) and handed to an output, which the window connects to
// gamepad rumble.
//
// Rules:
//   - With the switch off (SetHapticsActive(false)) nothing plays and nothing is recorded;
//     switching off also stops a continuous haptic.
//   - Intensity and sharpness are clamped to 0..1, durations to 0 or more; NaN reads as 0.
//   - One continuous haptic at a time: a new one replaces it; it ends by itself after its
//     duration (real time) or with StopContinuous / Stop.
//   - Everything accepted is recorded, whatever the device; the output only hears of it when
//     DeviceSupportsHaptics() (the window sets it when a rumble gamepad connects).
//   - The record keeps the latest entries only (RecordCapacity), so a long run stays bounded.

#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>

namespace Platform {

enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,
};

// What an entry of the record is.
enum class HapticEntryKind {
    Preset,            // a typed pattern
    Transient,         // one short tap
    Continuous,        // a continuous haptic began
    ContinuousUpdate,  // its intensity or sharpness changed
    Stop,              // a playing continuous haptic was stopped
    Vibrate,           // the standard vibration
};

struct HapticEntry {
    HapticEntryKind kind = HapticEntryKind::Preset;
    HapticType preset = HapticType::None;  // for Preset entries
    float intensity = 0.f;                 // 0..1
    float sharpness = 0.f;                 // 0..1
    float duration = 0.f;                  // seconds; a transient lasts 0.03
    double time = 0.0;                     // real seconds since start when it was played
};

// The shape of a preset: intensity and sharpness 0..1, duration in seconds.
struct HapticPattern {
    float intensity = 0.f;
    float sharpness = 0.f;
    float duration = 0.f;
};

// Returns the name of a preset, "LightImpact" and so on.
std::string_view HapticTypeName(HapticType type);
// Returns the shape a preset plays with; all zero for None.
HapticPattern PresetPattern(HapticType type);

namespace Haptics {

// Plays a typed pattern; None plays nothing.
void PlayPreset(HapticType type);
// Plays one short tap.
void PlayTransient(float intensity, float sharpness);
// Starts a continuous haptic for `duration` seconds, replacing one that plays.
void PlayContinuous(float intensity, float sharpness, float duration);
// Changes the continuous haptic that plays; nothing when none does.
void UpdateContinuous(float intensity, float sharpness);
// Stops the continuous haptic that plays; nothing when none does.
void StopContinuous();
// Stops everything that still plays (a continuous haptic, a preset not yet over).
void Stop();
// Plays the device's standard vibration.
void Vibrate();
// Returns whether a continuous haptic plays now.
bool IsContinuousPlaying();

// The global switch (on at start).
void SetHapticsActive(bool active);
bool HapticsActive();

// Whether the device can play haptics (off headless).
bool DeviceSupportsHaptics();
void SetDeviceSupportsHaptics(bool supported);

// The output: hears every entry played while the device supports haptics.
using Output = std::function<void(const HapticEntry&)>;
void SetOutput(Output output);

// The record of what was played, oldest first.
const std::deque<HapticEntry>& Played();
void ClearRecord();
// How many entries the record keeps (1024 at start; at least 1).
void SetRecordCapacity(std::size_t capacity);

// Back to the start state: switch on, no device support, no output, empty record (tests).
void Reset();

}  // namespace Haptics
}  // namespace Platform
