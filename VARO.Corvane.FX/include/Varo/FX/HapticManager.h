#pragma once
// The one front through which the game makes the device vibrate, over the platform haptics
// layer: typed impacts, transient and continuous haptics, a "custom continuous" haptic made of
// repeated light impacts, and the player's haptics switch.
//
// Rules it keeps:
// - On the first frame it asks the device whether it can vibrate; typed impacts and the
//   standard vibration play only when it can (continuous and transient haptics are left to
//   the haptics layer). They are logged either way.
// - 0.15 s (game time) after the first frame the stored switch ("HapticsEnabled", on by
//   default) is applied to the haptics layer; until then the layer's own switch stands. The
//   manager keeps no copy of the switch.
// - With m_verbose every call is logged as "[Haptic Manager] " + message; without it nothing.
// - The repeated light impacts run on the frame loop and stop with StopContinuousHaptic, or
//   when the manager's object goes inactive or away.

#include "Platform/Haptics.h"
#include "Varo/Core/SingletonMB.h"

#include <string_view>

namespace Varo::FX {

class HapticManager : public Core::SingletonMB<HapticManager> {
public:
    // The device check, then the switch sync 0.15 s later.
    void Start() override;

    // Switches every haptic of the haptics layer on or off (not stored: the settings do that).
    void SetHapticsActive(bool active);

    // The device's standard vibration.
    void Vibrate();
    // A continuous haptic: intensity and sharpness 0..1, duration in seconds.
    void StartContinuousHaptic(float intensity, float sharpness, float duration);
    // A light impact at once and then every `interval` game seconds (0 or less: every frame)
    // until StopContinuousHaptic. A second start adds a second schedule.
    void StartCustomContinuousHaptic(float interval);
    // Stops the repeated light impacts and the continuous haptic.
    void StopContinuousHaptic();
    // One short tap: intensity and sharpness 0..1.
    void TransientHaptic(float intensity, float sharpness);
    // Stops the continuous haptic (not the repeated light impacts).
    void CancelVibration();

    // Typed haptics.
    void HapticSelection();
    void HapticSuccess();
    void HapticWarning();
    void HapticFailure();
    void HapticLightImpact();
    void HapticMediumImpact();
    void HapticHeavyImpact();

    // Whether the device can vibrate, as found on the first frame (true before it).
    bool CanVibrate() const { return m_canVibrate; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_verbose", m_verbose);
    }

private:
    static constexpr std::string_view c_repeatSequence = "HapticLightImpact";
    static constexpr float c_syncDelay = 0.15f;  // seconds after the first frame

    void SyncHaptics();
    static bool ResolveAndroidDevice();
    void CallVibration(Platform::HapticType type);
    void LogMessage(std::string_view message) const;
    Engine::Sequence SyncAfterDelay();
    Engine::Sequence RepeatLightImpact(float interval);

    bool m_verbose = false;
    bool m_canVibrate = true;
};

}  // namespace Varo::FX
