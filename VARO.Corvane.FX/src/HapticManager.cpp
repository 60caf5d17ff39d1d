/*
 * Routes haptic requests to the platform layer, with presets and the standard vibration held back
 * while m_canVibrate is false. Start resolves that flag first, then starts a sequence that waits
 * c_syncDelay seconds and copies the saved haptics switch to the platform. The named preset
 * methods go through CallVibration, while continuous and transient effects go straight to the
 * platform. The repeating light impact is a named sequence, so ending it takes StopSequence as
 * well as the platform's own stop.
 */
#include "Varo/FX/HapticManager.h"

#include "Engine/Device.h"
#include "Engine/Log.h"
#include "Varo/Core/SaveManager.h"

#include <cmath>
#include <string>

namespace Varo::FX {

void HapticManager::Start() {
    // CallVibration and Vibrate read this flag on each call, so it has to be set before the first
    // request.
    m_canVibrate = ResolveAndroidDevice();
    LogMessage("no Iphone device. Haptic vibration desactivated.");
    LogMessage(std::string("Haptics status on current device : ") +
               (m_canVibrate ? "True" : "False"));
    StartSequence("SyncHaptics", SyncAfterDelay());
}

Engine::Sequence HapticManager::SyncAfterDelay() {
    co_await Engine::WaitForSeconds{c_syncDelay};
    SyncHaptics();
}

void HapticManager::SyncHaptics() {
    Core::SaveManager* save = Core::SaveManager::Instance();
    if (!save) {
        Engine::Log::Error(
            "[Haptic Manager] no SaveManager in the scene: the haptics switch "
            "is left as it is");
        return;
    }
    SetHapticsActive(save->GetHapticsEnabled());
}

void HapticManager::SetHapticsActive(bool active) {
    Platform::Haptics::SetHapticsActive(active);
}

bool HapticManager::ResolveAndroidDevice() {
    return Engine::Device::supportsVibration();
}

void HapticManager::Vibrate() {
    if (m_canVibrate) Platform::Haptics::Vibrate();
    LogMessage("Standard vibration");
}

void HapticManager::StartContinuousHaptic(float intensity, float sharpness, float duration) {
    Platform::Haptics::PlayContinuous(intensity, sharpness, duration);
}

void HapticManager::StartCustomContinuousHaptic(float interval) {
    StartSequence(c_repeatSequence, RepeatLightImpact(interval));
}

// The first impact comes before the first wait: an interval of 0.25 plays at once and then about
// every quarter second, while -2 waits 0. The isnan test is needed because NaN < 0 is false. The
// loop has no exit of its own; StopContinuousHaptic ends it by name.
Engine::Sequence HapticManager::RepeatLightImpact(float interval) {
    // NaN and negative intervals wait the shortest time: one frame.
    const float wait = std::isnan(interval) || interval < 0.f ? 0.f : interval;
    while (true) {
        HapticLightImpact();
        co_await Engine::WaitForSeconds{wait};
    }
}

void HapticManager::StopContinuousHaptic() {
    StopSequence(c_repeatSequence);
    Platform::Haptics::StopContinuous();
}

void HapticManager::TransientHaptic(float intensity, float sharpness) {
    Platform::Haptics::PlayTransient(intensity, sharpness);
}

// Leaves a sequence started by StartCustomContinuousHaptic running; StopContinuousHaptic ends
// both.
void HapticManager::CancelVibration() {
    Platform::Haptics::StopContinuous();
}

void HapticManager::HapticSelection() {
    CallVibration(Platform::HapticType::Selection);
}
void HapticManager::HapticSuccess() {
    CallVibration(Platform::HapticType::Success);
}
void HapticManager::HapticWarning() {
    CallVibration(Platform::HapticType::Warning);
}
void HapticManager::HapticFailure() {
    CallVibration(Platform::HapticType::Failure);
}
void HapticManager::HapticLightImpact() {
    CallVibration(Platform::HapticType::LightImpact);
}
void HapticManager::HapticMediumImpact() {
    CallVibration(Platform::HapticType::MediumImpact);
}
void HapticManager::HapticHeavyImpact() {
    CallVibration(Platform::HapticType::HeavyImpact);
}

void HapticManager::CallVibration(Platform::HapticType type) {
    if (m_canVibrate) Platform::Haptics::PlayPreset(type);
    // Built only when it is logged: a vibration per collected coin allocates nothing.
    if (m_verbose) LogMessage("Haptic vibration : " + std::string(Platform::HapticTypeName(type)));
}

void HapticManager::LogMessage(std::string_view message) const {
    if (m_verbose) Engine::Log::Info("[Haptic Manager] " + std::string(message));
}

}  // namespace Varo::FX
