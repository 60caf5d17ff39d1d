/*
 * Each frame the first touch is sorted by its phase into a press, a hold frame or a release, and
 * the stick sources are read after it. A press records the start position and time, against which
 * the release measures its travel and duration to decide on a swipe or a tap. The finger and the
 * stick sources share the hold events, and m_tapDown decides which of them drives the hold.
 */
#include "Varo/Inputs/InputManager.h"

#include "Engine/Input.h"
#include "Engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Varo::Inputs {

namespace {

// With z at 0, the lengths and distances below are purely two-dimensional.
glm::vec3 ScreenPoint(const glm::vec2& p) {
    return {p.x, p.y, 0.f};
}

float SquaredLength(const glm::vec3& v) {
    return glm::dot(v, v);
}

// One axis of the stick; a radius of 0 or less (a bad setting) gives full deflection.
float StickAxis(float offset, float radius) {
    if (!(radius > 0.f)) return offset > 0.f ? 1.f : (offset < 0.f ? -1.f : 0.f);
    // With a radius of 50, an offset of 25 gives 0.5 and an offset of 80 is clamped to 1.
    return std::clamp(offset / radius, -1.f, 1.f);
}

}  // namespace

void InputManager::Update() {
    // Touch comes first so that a press made this frame already blocks the stick, and a release
    // frees it within the same frame.
    HandleTouchInput();
    HandleStickInput();
}

void InputManager::HandleStickInput() {
    if (m_tapDown) {
        // No stop is raised for the stick's hold here. If the stick is still deflected once the
        // finger lifts, a new hold starts.
        m_stickHeld = false;  // a finger has the stick
        return;
    }
    const glm::vec2 stick = Engine::Input::stick();
    // Half deflection with a radius of 50 becomes 25 pixels for the hold types that report pixels.
    const glm::vec2 value =
        m_holdType == HoldType::VirtualStick ? stick : stick * m_maxDistanceFromVirtualStick;
    if (stick != glm::vec2(0.f)) {
        if (!m_stickHeld && m_holdEnabled) OnInputHoldStartEvent.Raise(glm::vec2(0.f));
        m_stickHeld = true;
        if (m_holdEnabled) OnInputHoldMoveEvent.Raise(value);
    } else if (m_stickHeld) {
        m_stickHeld = false;
        if (m_holdEnabled) OnInputHoldStopEvent.Raise(value);
    }
}

void InputManager::HandleTouchInput() {
    if (Engine::Input::touchCount() == 0) return;
    const Engine::Touch& touch = Engine::Input::GetTouch(0);
    const glm::vec3 position = ScreenPoint(touch.position);
    switch (touch.phase) {
        case Engine::TouchPhase::Began:
            ResolveButtonDown(position);
            break;
        case Engine::TouchPhase::Moved:
        case Engine::TouchPhase::Stationary:
            ResolveButtonHold(position);
            break;
        case Engine::TouchPhase::Ended:
        case Engine::TouchPhase::Canceled:
            ResolveButtonUp(position);
            break;
    }
}

float InputManager::TimeSincePress() const {
    return static_cast<float>(Engine::Time::time()) - m_tapTime;
}

void InputManager::ResolveButtonDown(const glm::vec3& position) {
    // All three positions start at the press point, so the first hold frame measures its travel,
    // or its stick deflection, from there.
    m_virtualStickPosition = position;
    m_touchStartPosition = position;
    m_touchPreviousPosition = position;
    m_tapDown = true;
    m_tapTime = static_cast<float>(Engine::Time::time());
    const glm::vec2 start(m_touchStartPosition);
    if (m_tapEnabled) OnInputTapDownEvent.Raise(start);
    if (m_holdEnabled) OnInputHoldStartEvent.Raise(start);
}

void InputManager::ResolveButtonHold(const glm::vec3& position) {
    if (m_holdEnabled && OnInputHoldMoveEvent.HasListeners())
        OnInputHoldMoveEvent.Raise(HoldValue(position));
    // Updated only after the hold value is worked out; otherwise DeltaFromPrevious would measure
    // the position against itself and report zero.
    m_touchPreviousPosition = position;
}

void InputManager::ResolveButtonUp(const glm::vec3& position) {
    if (!m_tapDown) return;
    if (m_holdEnabled && OnInputHoldStopEvent.HasListeners())
        OnInputHoldStopEvent.Raise(HoldValue(position));
    const glm::vec3 delta = position - m_touchStartPosition;
    ResolveSwipe(delta);
    ResolveTap(delta);
    // Cleared last, so listeners of the stop, swipe and tap events still see IsDown() as true.
    m_tapDown = false;
}

glm::vec2 InputManager::HoldValue(const glm::vec3& position) {
    switch (m_holdType) {
        case HoldType::DeltaFromStart:
            return glm::vec2(position - m_touchStartPosition);
        case HoldType::DeltaFromPrevious:
            return glm::vec2(position - m_touchPreviousPosition);
        case HoldType::VirtualStick:
            return VirtualStickValue(position);
        case HoldType::ScreenPosition:
        default:
            return glm::vec2(position);
    }
}

glm::vec2 InputManager::VirtualStickValue(const glm::vec3& position) {
    const float radius = m_maxDistanceFromVirtualStick;
    const glm::vec3 offset = position - m_virtualStickPosition;
    // The deflection is taken before the centre moves. With radius 50, centre x 100 and a finger
    // at x 180 on the same height, the value is (1, 0) and the centre moves to 130; moving the
    // finger back to 155 then gives 0.5.
    const glm::vec2 value(StickAxis(offset.x, radius), StickAxis(offset.y, radius));
    // Drag the centre along the line to the finger so that it stays one radius away.
    const float distance = glm::length(offset);
    if (distance > radius) {
        const float r = std::max(radius, 0.f);
        m_virtualStickPosition = position - offset * (r / distance);
    }
    return value;
}

void InputManager::ResolveSwipe(const glm::vec3& delta) {
    if (!m_swipeEnabled) return;
    const float minSquared = m_minSwipeAmplitude * m_minSwipeAmplitude;
    // The whole travel is tested here and the chosen axis again below. With a minimum of 100, a
    // travel of (80, 80) is about 113 long, so it raises the vector event but no direction.
    if (SquaredLength(delta) < minSquared) return;
    if (TimeSincePress() > m_maxSwipeTime) return;
    OnInputSwipeEvent.Raise(glm::vec2(delta));

    // With both axes enabled the longer one wins and a tie counts as horizontal. With only one
    // enabled, that axis is judged even if the travel is longer on the other.
    if (m_swipeXEnabled && (!m_swipeYEnabled || std::fabs(delta.x) >= std::fabs(delta.y))) {
        if (delta.x * delta.x < minSquared) return;
        if (delta.x < 0.f)
            OnInputSwipeLeft.Raise();
        else
            OnInputSwipeRight.Raise();
    } else if (m_swipeYEnabled) {
        if (delta.y * delta.y < minSquared) return;
        if (delta.y < 0.f)
            OnInputSwipeDown.Raise();
        else
            OnInputSwipeUp.Raise();
    }
}

void InputManager::ResolveTap(const glm::vec3& delta) {
    if (!m_tapEnabled) return;
    if (SquaredLength(delta) > m_maxTapDistance * m_maxTapDistance) return;
    if (TimeSincePress() > m_maxTapTime) return;
    // Reports where the press began, not where the finger lifted. With a limit of 10, a travel of
    // (6, 8) is exactly 10 long and still counts as a tap.
    OnInputTapEvent.Raise(glm::vec2(m_touchStartPosition));
}

}  // namespace Varo::Inputs
