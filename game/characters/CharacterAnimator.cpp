/*
 * Translates character states into animator calls: the base layer plays whole-body states, and the
 * top layer's weight decides whether the carrying pose shows. Two objects are held in place in
 * different ways: the body under the pivot is re-centred by the calls that change movement, and
 * the animator's own object is reset in every LateUpdate. Init must run first, since the other
 * methods work through the handles it fills.
 */
#include "characters/CharacterAnimator.h"

#include "Engine/Animator.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"

Engine::Animator* CharacterAnimator::GetAnimator() const {
    return m_animator.Get();
}

void CharacterAnimator::Init() {
    Engine::GameObject& go = gameObject();
    Engine::Animator* animator = go.GetComponentInChildren<Engine::Animator>();
    m_animator = animator;
    m_modelPivot = nullptr;
    // A pivot without children leaves the handle empty, and ZeroBody then does nothing.
    if (Engine::GameObject* pivot = go.FindChild("ModelPivot"); pivot && !pivot->children().empty())
        m_modelPivot = pivot->children().front().get();
    // Only a controller below the character is pinned; pinning the character's own object
    // would pull it to its parent's origin.
    m_animRoot = animator && &animator->gameObject() != &go ? &animator->gameObject() : nullptr;
    // These three go through m_animator, so they come after the lookup above.
    ResetTriggers();
    Idle();
    ClearTopAnimation();
}

void CharacterAnimator::ZeroBody() {
    if (Engine::GameObject* body = m_modelPivot.Get())
        body->transform().SetLocalPosition(glm::vec3(0.f));
}

void CharacterAnimator::Idle() {
    ZeroBody();
    if (Engine::Animator* animator = m_animator.Get()) animator->Play("Idle");
}

void CharacterAnimator::Run() {
    ZeroBody();
}

void CharacterAnimator::SetMoveSpeed(float value) {
    ZeroBody();
    if (Engine::Animator* animator = m_animator.Get()) animator->SetFloat("MoveSpeed", value);
}

void CharacterAnimator::ClearTopAnimation() {
    if (Engine::Animator* animator = m_animator.Get()) animator->SetLayerWeight(c_topLayer, 0.f);
}

void CharacterAnimator::StartAction(ActionList action, const std::string& p) {
    Engine::Animator* animator = m_animator.Get();
    switch (action) {
        case ActionList::CarryStuff:
            Engine::Log::Info("CARRYING STUFF");
            if (animator) {
                animator->SetLayerWeight(c_topLayer, 1.f);
                animator->Play("Carry", c_topLayer);
            }
            break;
        case ActionList::UseMachine:
            // The value outlasts the clip: Idle does not reset it, so walking needs a new
            // SetMoveSpeed call.
            if (p == "Run") SetMoveSpeed(10.f);
            if (!p.empty() && animator) {
                animator->SetLayerWeight(c_topLayer, 0.f);
                animator->Play(p, c_baseLayer);
            }
            break;
        default:
            break;
    }
}

void CharacterAnimator::ResetTriggers() {
    if (Engine::Animator* animator = m_animator.Get()) animator->SetBool("isRunning", false);
}

void CharacterAnimator::LateUpdate() {
    if (Engine::GameObject* root = m_animRoot.Get()) {
        root->transform().SetLocalPosition(glm::vec3(0.f));
        // The quaternion's first argument is w, so this is the identity rotation.
        root->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    }
}
