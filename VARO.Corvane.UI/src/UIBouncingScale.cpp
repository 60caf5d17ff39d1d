/*
 * Pulses an object's scale in an endless sequence that runs while the component is enabled; if the
 * object has a button, only while that button is interactable.
 */
#include "Varo/UI/UIBouncingScale.h"

#include "Engine/Button.h"
#include "Engine/GameObject.h"
#include "Engine/Tweens.h"

namespace Varo::UI {

namespace {
constexpr const char* kPulse = "pulse";
}

void UIBouncingScale::Awake() {
    m_startScale = transform().localScale();
}

void UIBouncingScale::OnEnable() {
    StartSequence(kPulse, Pulse());
}

void UIBouncingScale::OnDisable() {
    StopSequence(kPulse);
}

bool UIBouncingScale::ShouldPulse() const {
    const Engine::Button* button = GetComponent<Engine::Button>();
    return !button || button->interactable();
}

Engine::Sequence UIBouncingScale::Pulse() {
    while (true) {
        // Read before the idle wait, so a button that changes during the wait takes effect in the
        // next round.
        const bool pulse = ShouldPulse();
        const float half = m_bounceTime * 0.5f;
        // Each round starts again from Awake's scale, so a pulse cut short by disabling leaves no
        // lasting offset.
        transform().SetLocalScale(m_startScale);
        co_await Engine::WaitForSeconds{m_idleTime};
        if (!pulse) continue;
        Engine::Tweens::ScaleTo(transform(), m_startScale * m_bounceAmplitude, half)
            .SetEase(Engine::Ease::Linear);
        co_await Engine::WaitForSeconds{half};
        Engine::Tweens::ScaleTo(transform(), m_startScale, half).SetEase(Engine::Ease::Linear);
        co_await Engine::WaitForSeconds{half};
    }
}

}  // namespace Varo::UI
