#pragma once
// The animation front of a character: drives the animation controller found among its
// children ("MoveSpeed", "isRunning", the "Idle" state, the carrying pose "Carry" on layer 1,
// machine animations on layer 0) and keeps the animated body on its pivot.

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "characters/ActionList.h"

#include <string>

namespace Engine {
class Animator;
}

class CharacterAnimator : public Engine::Component {
public:
    static constexpr int c_baseLayer = 0;
    static constexpr int c_topLayer = 1;  // the carrying pose, switched by its weight

    // Finds the controller, the body (first child of "ModelPivot") and the controller's object,
    // then resets the triggers, plays "Idle" and clears the top layer.
    void Init();

    // Plays "Idle" with the body back on its pivot.
    void Idle();
    // Puts the body back on its pivot.
    void Run();
    // Sets the walking blend "MoveSpeed", body back on its pivot.
    void SetMoveSpeed(float value);
    // Switches the carrying pose off (layer 1 weight 0).
    void ClearTopAnimation();
    // CarryStuff: the carrying pose on layer 1 (p ignored). UseMachine: the machine animation
    // p on layer 0 with the top layer off ("Run" also sets "MoveSpeed" to 10; an empty p plays
    // nothing). Other kinds: nothing.
    void StartAction(ActionList action, const std::string& p);

    // Animation never moves the body away from its pivot.
    void LateUpdate() override;

    Engine::Animator* GetAnimator() const;

private:
    void ResetTriggers();
    void ZeroBody();

    Engine::Handle<Engine::Animator> m_animator;
    Engine::Handle<Engine::GameObject> m_modelPivot;  // the body model, not the pivot itself
    Engine::Handle<Engine::GameObject> m_animRoot;
};
