/*
 * Turns the input manager's hold events into walking. StartGame subscribes the handlers and sets
 * CanMove; after that a hold move shifts the character and drives the animator's speed, and a hold
 * stop puts it back to idle. m_input doubles as the sign of being subscribed, so the handle and
 * the connections are set and dropped together.
 */
#include "characters/Player.h"

#include "Engine/Log.h"
#include "Engine/Time.h"
#include "Varo/Inputs/InputManager.h"
#include "characters/AttractionZone.h"
#include "characters/CharacterAnimator.h"

using Varo::Inputs::InputManager;

void Player::Awake() {
    m_isPlayer = true;
}

void Player::StartGame() {
    SetControlsEnabled(true);
    if (AttractionZone* zone = Zone()) zone->SetRadius(c_attractionRadius);
    CanMove = true;
}

void Player::SetControlsEnabled(bool enabled) {
    // A live handle means the handlers are connected, so enabling twice does not connect them a
    // second time.
    if (m_input.Get()) {
        if (enabled) return;
        m_connections.Clear();
        m_input.Reset();
        return;
    }
    if (!enabled) return;
    InputManager* input = InputManager::Instance();
    if (!input) {
        Engine::Log::Warning("Player: no InputManager in the scene; no controls");
        return;
    }
    m_connections += input->OnInputHoldStartEvent.Connect(this, &Player::OnInputHoldStart);
    m_connections += input->OnInputHoldMoveEvent.Connect(this, &Player::OnInputHoldMove);
    m_connections += input->OnInputHoldStopEvent.Connect(this, &Player::OnInputHoldStop);
    m_input = input;
}

bool Player::ControlsEnabled() const {
    return m_input.Get() != nullptr;
}

void Player::OnInputHoldStart(glm::vec2) {}

void Player::OnInputHoldMove(glm::vec2 value) {
    CharacterAnimator* animator = Animator();
    if (!CanMove) {
        if (animator) animator->SetMoveSpeed(0.f);
        return;
    }
    const float s = MoveSpeed();
    if (animator) animator->SetMoveSpeed(glm::length(value) * s);
    const float dt = Engine::Time::deltaTime();
    // With the stick at (0.5, 0), a speed of 4 and a frame of 0.02 s, the step is 0.5 * 4 * 0.02 =
    // 0.04 units along world x.
    Move({value.x * s * dt, 0.f, value.y * s * dt}, true);
}

void Player::OnInputHoldStop(glm::vec2) {
    if (CharacterAnimator* animator = Animator()) {
        animator->Idle();
        animator->SetMoveSpeed(0.f);
    }
}

void Player::OnDestroy() {
    // The input manager may outlive the player: leave its events.
    SetControlsEnabled(false);
}
