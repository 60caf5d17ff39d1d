#pragma once
// Turns the first touch on the screen into gestures: a tap-down and a tap, a swipe (as a
// vector and as one of four directions) and a hold with a start, a move every frame and a
// stop. What a hold reports depends on m_holdType; with VirtualStick it is the deflection of a
// stick whose centre follows the finger, each axis in -1..1.
//
// Rules it keeps:
// - Only the first touch of the frame is read; other fingers are ignored.
// - A touch that began goes to the press, one that moved or stayed to the hold frame, one that
//   ended or was cancelled to the release. Positions are screen pixels, origin bottom-left.
// - A hold frame reports to its listeners even when no press is in progress (a touch that is
//   already down when it is first read), and always records the position as the previous one,
//   also with holds disabled.
// - A release without a press does nothing. A release raises the hold stop, then the swipe,
//   then the tap; limits of time and distance are inclusive.
// - The stick sources of the engine's input (keyboard, gamepad, input script) hold the stick
//   without a finger: while one is deflected and no finger press is in progress, the hold
//   starts, reports every frame and stops when the deflection goes back to zero. Their value
//   is the deflection itself with VirtualStick, and the deflection times the stick's radius,
//   in pixels, with the other hold types. A finger press takes over from them.
// - Events with no listeners cost nothing: the hold value (and the stick's drag) is only worked
//   out when someone listens.

#include "Engine/Event.h"
#include "Varo/Core/SingletonMB.h"
#include "Varo/Inputs/HoldType.h"

#include <glm/glm.hpp>

namespace Varo::Inputs {

class InputManager : public Core::SingletonMB<InputManager> {
public:
    // Travel from press to release, pixels.
    Engine::Event<glm::vec2> OnInputSwipeEvent;
    Engine::Event<> OnInputSwipeLeft;
    Engine::Event<> OnInputSwipeRight;
    Engine::Event<> OnInputSwipeUp;
    Engine::Event<> OnInputSwipeDown;
    // Position where the press began.
    Engine::Event<glm::vec2> OnInputTapDownEvent;
    Engine::Event<glm::vec2> OnInputTapEvent;
    Engine::Event<glm::vec2> OnInputHoldStartEvent;
    // The hold value of the current position (see HoldType).
    Engine::Event<glm::vec2> OnInputHoldMoveEvent;
    // The hold value of the release position.
    Engine::Event<glm::vec2> OnInputHoldStopEvent;

    // Runs HandleTouchInput, then HandleStickInput.
    void Update() override;

    // Reads the first touch and resolves it as a press, a hold frame or a release. On the
    // desktop the mouse arrives as that touch (the frontend feeds it to the engine's input).
    void HandleTouchInput();
    // Reads the engine's stick sources (keyboard, gamepad, script) as a hold without a finger.
    void HandleStickInput();

    // True while a press is in progress.
    bool IsDown() const { return m_tapDown; }
    // True while a stick source holds the stick.
    bool IsStickHeld() const { return m_stickHeld; }
    // Centre of the virtual stick, pixels.
    const glm::vec3& VirtualStickPosition() const { return m_virtualStickPosition; }

    // Settings (set in the scene; the switches and the hold type may change while playing).
    bool TapEnabled() const { return m_tapEnabled; }
    void SetTapEnabled(bool enabled) { m_tapEnabled = enabled; }
    bool SwipeEnabled() const { return m_swipeEnabled; }
    void SetSwipeEnabled(bool enabled) { m_swipeEnabled = enabled; }
    bool HoldEnabled() const { return m_holdEnabled; }
    void SetHoldEnabled(bool enabled) { m_holdEnabled = enabled; }
    HoldType GetHoldType() const { return m_holdType; }
    void SetHoldType(HoldType type) { m_holdType = type; }
    // Radius of the virtual stick, pixels: a finger this far from the centre is full deflection.
    float MaxDistanceFromVirtualStick() const { return m_maxDistanceFromVirtualStick; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_tapEnabled", m_tapEnabled);
        v("m_maxTapTime", m_maxTapTime);
        v("m_maxTapDistance", m_maxTapDistance);
        v("m_swipeEnabled", m_swipeEnabled);
        v("m_swipeXEnabled", m_swipeXEnabled);
        v("m_swipeYEnabled", m_swipeYEnabled);
        v("m_minSwipeAmplitude", m_minSwipeAmplitude);
        v("m_maxSwipeTime", m_maxSwipeTime);
        v("m_holdEnabled", m_holdEnabled);
        v("m_holdType", m_holdType);
        v("m_maxDistanceFromVirtualStick", m_maxDistanceFromVirtualStick);
    }

private:
    void ResolveButtonDown(const glm::vec3& position);
    void ResolveButtonHold(const glm::vec3& position);
    void ResolveButtonUp(const glm::vec3& position);
    // What a hold reports for this position; with VirtualStick it also drags the centre.
    glm::vec2 HoldValue(const glm::vec3& position);
    glm::vec2 VirtualStickValue(const glm::vec3& position);
    void ResolveSwipe(const glm::vec3& delta);
    void ResolveTap(const glm::vec3& delta);
    // Game seconds since the press.
    float TimeSincePress() const;

    bool m_tapEnabled = true;
    float m_maxTapTime = 0.5f;      // seconds
    float m_maxTapDistance = 10.f;  // pixels
    bool m_swipeEnabled = true;
    bool m_swipeXEnabled = true;
    bool m_swipeYEnabled = true;
    float m_minSwipeAmplitude = 100.f;  // pixels
    float m_maxSwipeTime = 2.f;         // seconds
    bool m_holdEnabled = false;
    HoldType m_holdType = HoldType::DeltaFromPrevious;
    float m_maxDistanceFromVirtualStick = 50.f;  // pixels

    glm::vec3 m_touchStartPosition{0.f};
    glm::vec3 m_touchPreviousPosition{0.f};
    glm::vec3 m_virtualStickPosition{0.f};
    bool m_tapDown = false;
    bool m_stickHeld = false;  // a stick source, not a finger, holds the stick
    float m_tapTime = 0.f;     // game clock at the last press, seconds
};

}  // namespace Varo::Inputs
