/*
 * Ties a character's parts together: Init caches them in handles, movement goes through the
 * navigation agent while the model pivot carries the facing, and actions run as components
 * attached to the object. Init has to come first, because until then the handles are empty and the
 * movement calls do nothing.
 */
#include "characters/Character.h"

#include "Engine/Canvas.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "characters/ActionFactory.h"
#include "characters/ArrowIndicator.h"
#include "characters/AttractionZone.h"
#include "characters/CharacterAction.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterStack.h"
#include "characters/GaugeTake.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

void Character::Init() {
    Engine::GameObject& go = gameObject();
    m_gaugeTake = go.GetComponentInChildren<GaugeTake>(true);
    m_canvas = go.GetComponentInChildren<Engine::Canvas>();
    m_animator = go.GetComponent<CharacterAnimator>();
    m_stack = go.GetComponent<CharacterStack>();
    m_agent = go.GetComponent<Engine::NavMeshAgent>();
    m_attractionZone = go.GetComponentInChildren<AttractionZone>();
    m_arrow = go.GetComponentInChildren<ArrowIndicator>();
    m_modelPivot = go.FindChild("ModelPivot");

    // Every handle is filled before the first part's Init runs, so a part that reaches back to
    // this character finds the others already cached. The arrow's Init may switch its own object
    // off, which no longer matters to the lookup above.
    if (CharacterAnimator* animator = m_animator.Get()) animator->Init();
    if (AttractionZone* zone = m_attractionZone.Get()) zone->Init();
    if (ArrowIndicator* arrow = m_arrow.Get()) arrow->Init();
    if (CharacterStack* stack = m_stack.Get()) stack->Init();
    if (GaugeTake* gauge = m_gaugeTake.Get()) gauge->Init();

    // Only the factor is reset; a boost set earlier stays in the product.
    m_speedFactor = 1.f;
    m_currentMoveSpeed = m_moveSpeed * m_speedFactor * m_speedBoost;
}

void Character::WarpTo(const glm::vec3& destination) {
    if (Engine::NavMeshAgent* agent = m_agent.Get()) agent->Warp(destination);
}

void Character::MoveTo(const glm::vec3& destination) {
    if (Engine::NavMeshAgent* agent = m_agent.Get()) agent->SetDestination(destination);
}

void Character::LookAngle(float angle) {
    // The angle is in degrees about the up axis, relative to the pivot's parent. The character's
    // own transform is not turned.
    if (Engine::GameObject* pivot = m_modelPivot.Get())
        pivot->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 1.f, 0.f)));
}

void Character::Move(const glm::vec3& moveOffset, bool alignDirection) {
    // The offset is passed on as it is, with no frame time applied, so the caller has to scale it.
    if (Engine::NavMeshAgent* agent = m_agent.Get()) agent->Move(moveOffset);
    if (!alignDirection) return;
    Engine::GameObject* pivot = m_modelPivot.Get();
    if (!pivot) return;
    Engine::Transform& t = pivot->transform();
    const glm::vec3 f = t.forward();
    const float length = glm::length(moveOffset);
    // A zero offset would divide by zero; with a zero direction the halfway vector is just half of
    // the current forward, which keeps the facing.
    const glm::vec3 d = length > 0.f ? moveOffset / length : glm::vec3(0.f);
    // The halfway vector turns the body over a few frames. An offset straight behind gives a
    // (nearly) zero vector, and the facing stays as it was.
    const glm::vec3 halfway = f + (d - f) * 0.5f;
    // Both vectors have unit length, so each call halves the remaining angle: facing (0, 0, 1)
    // with an offset along (1, 0, 0) gives (0.5, 0, 0.5), a turn of 45 degrees.
    if (glm::length(halfway) < 1e-4f) return;
    t.SetRotation(Engine::LookRotation(halfway, {0.f, 1.f, 0.f}, t.rotation()));
}

void Character::SetMoveSpeedFactor(float factor) {
    m_speedFactor = factor;
    // Recomputed from the base speed, so factors replace each other: 0.5 followed by 0.8 leaves
    // 0.8 of the base, not 0.4.
    m_currentMoveSpeed = m_moveSpeed * m_speedFactor * m_speedBoost;
}

void Character::SetSpeedBoost(float boost) {
    m_speedBoost = boost;
    m_currentMoveSpeed = m_moveSpeed * m_speedFactor * m_speedBoost;
}

void Character::StartAction(ActionList action, Engine::Object* param) {
    m_currentAction = action;
    CharacterAction* component = ActionFactory::Attach(action, gameObject());
    if (!component) {
        // A failed start leaves None here, even if another action was current before.
        m_currentAction = ActionList::None;
        Engine::Log::Warning("UNKNOWN ACTION : " + ActionName(action));
        return;
    }
    Engine::Log::Info("DOING : " + ActionName(action));
    // The kind is set before Init and Execute because StopCurrentAction matches on it, so a stop
    // requested from within either one already finds this action.
    component->ActionType = action;
    component->Init();
    component->Execute(param);
}

void Character::StopCurrentAction(ActionList action, Engine::Object*) {
    // The list as it stands now: completing removes components only at the end of the frame,
    // and an action completed on the way still counts.
    std::vector<CharacterAction*> actions;
    gameObject().GetComponents(actions);
    std::vector<Engine::Handle<CharacterAction>> handles(actions.begin(), actions.end());
    // Complete may run code that affects the other actions, so each one is fetched through its
    // handle just before use and skipped if it is gone. The loop does not end at the first match:
    // several actions of the same kind all complete.
    for (const auto& handle : handles) {
        CharacterAction* a = handle.Get();
        if (!a) continue;
        if (action == ActionList::None || a->ActionType == action) a->Complete();
    }
}

// Like the accessors below, this returns null before Init, when the part was not found or once it
// is destroyed, so callers need to check.
CharacterAnimator* Character::Animator() const {
    return m_animator.Get();
}
ArrowIndicator* Character::Arrow() const {
    return m_arrow.Get();
}
CharacterStack* Character::Stack() const {
    return m_stack.Get();
}
Engine::NavMeshAgent* Character::Agent() const {
    return m_agent.Get();
}
AttractionZone* Character::Zone() const {
    return m_attractionZone.Get();
}
GaugeTake* Character::Gauge() const {
    return m_gaugeTake.Get();
}
Engine::Canvas* Character::CharacterCanvas() const {
    return m_canvas.Get();
}
Engine::GameObject* Character::ModelPivot() const {
    return m_modelPivot.Get();
}

bool Character::GrabsResource(std::string_view) const {
    return false;
}

glm::vec3 Character::Forward() const {
    // Move and LookAngle turn only the pivot, so the visible facing is read from there; the
    // character's own transform serves when there is no pivot.
    if (const Engine::GameObject* pivot = m_modelPivot.Get()) return pivot->transform().forward();
    return transform().forward();
}
