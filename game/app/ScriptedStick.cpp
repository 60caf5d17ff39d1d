/*
 * Plays one finger into the engine's input as Began, Moved and Ended events. Hold sets the aim and
 * the release time, and OnEndOfFrame moves the phase from Pressed to Held and then to Idle when
 * that time comes.
 */
#include "app/ScriptedStick.h"

#include "Engine/Input.h"
#include "Engine/Screen.h"
#include "Engine/Time.h"
#include "Varo/Inputs/InputManager.h"

void ScriptedStick::Hold(const glm::vec2& deflection, double seconds) {
    const glm::vec2 centre(Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f);
    const auto* input = Varo::Inputs::InputManager::Instance();
    const float radius = input ? input->MaxDistanceFromVirtualStick() : c_defaultRadius;
    // With the centre at (540, 960), deflection (1, 0) and radius 50, the finger goes to (590,
    // 960).
    m_target = centre + deflection * radius;
    m_releaseTime = Engine::Time::time() + (seconds > 0.0 ? seconds : 0.0);
    if (m_phase == Phase::Held) {
        Engine::Input::FeedTouch(c_finger, Engine::TouchPhase::Moved, m_target);
        return;
    }
    // A second Hold while still Pressed feeds no second Began; the pending Moved simply uses the
    // new target.
    if (m_phase == Phase::Idle)
        Engine::Input::FeedTouch(c_finger, Engine::TouchPhase::Began, centre);
    m_phase = Phase::Pressed;
}

void ScriptedStick::OnEndOfFrame() {
    if (m_phase == Phase::Idle) return;
    if (m_phase == Phase::Pressed) {
        Engine::Input::FeedTouch(c_finger, Engine::TouchPhase::Moved, m_target);
        m_phase = Phase::Held;
    }
    if (Engine::Time::time() + Engine::Time::kDeadlineSlack >= m_releaseTime) {
        Engine::Input::FeedTouch(c_finger, Engine::TouchPhase::Ended, m_target);
        m_phase = Phase::Idle;
    }
}

void ScriptedStick::Release() {
    if (m_phase == Phase::Idle) return;
    Engine::Input::FeedTouch(c_finger, Engine::TouchPhase::Ended, m_target);
    m_phase = Phase::Idle;
}
