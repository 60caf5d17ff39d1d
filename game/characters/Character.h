#pragma once
// The base of every figure that walks in the world: the player, customers and workers. It owns
// a navigation agent, a model pivot (the child "ModelPivot", which carries the body and gives
// the facing) and its companions, and it acts through action components (CharacterAction)
// attached to its object while an action runs.

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "characters/ActionList.h"

#include <glm/glm.hpp>

#include <string_view>

namespace Engine {
class Canvas;
class NavMeshAgent;
}  // namespace Engine
class ArrowIndicator;
class AttractionZone;
class CharacterAnimator;
class CharacterStack;
class GaugeTake;

class Character : public Engine::Component {
public:
    // Finds the companions and initialises them (animator, attraction zone, arrow, stack,
    // gauge), then takes the base walking speed. Called once by the character's creator.
    void Init();

    // Places the agent at the point at once.
    void WarpTo(const glm::vec3& destination);
    // Sends the agent walking to the point.
    void MoveTo(const glm::vec3& destination);
    // Turns the model pivot to `angle` degrees about the vertical axis (local rotation).
    void LookAngle(float angle);
    // Moves the agent by the offset at once, staying on the walkable surface; with
    // alignDirection the body turns halfway towards the offset.
    void Move(const glm::vec3& moveOffset, bool alignDirection);
    // The walking speed becomes the base speed times factor (times the boost).
    void SetMoveSpeedFactor(float factor);
    // A second factor on the walking speed, kept apart from the actions' one (special mode).
    void SetSpeedBoost(float boost);

    // Starts an action of that kind on param (the tile, stack element or machine). Every call
    // attaches one more action component; kinds without one log "UNKNOWN ACTION : ".
    virtual void StartAction(ActionList action, Engine::Object* param);
    // Completes every running action of that kind (every action for None); owner is not
    // consulted.
    virtual void StopCurrentAction(ActionList action, Engine::Object* owner);

    // Whether this character may attract collectibles of that resource that are left to AI
    // (workers of that resource). Plain characters take none; the player is not asked.
    virtual bool GrabsResource(std::string_view resource) const;
    // Whether machines should put this character to work when it walks into their zone:
    // customers whose request is still open.
    virtual bool CanWork() const { return false; }
    // Whether the stack action may add one more item now (workers stop at their capacity;
    // the player's stack drops its bottom item instead).
    virtual bool AcceptsItems() const { return true; }
    // A hired worker (not the player, not a customer).
    virtual bool IsHiredWorker() const { return false; }

    bool IsPlayer() const { return m_isPlayer; }
    bool IsCustomer() const { return m_isCustomer; }
    // The companions found at Init; none when the template lacks one (or it is gone).
    CharacterAnimator* Animator() const;
    ArrowIndicator* Arrow() const;
    CharacterStack* Stack() const;
    Engine::NavMeshAgent* Agent() const;
    AttractionZone* Zone() const;
    GaugeTake* Gauge() const;
    Engine::Canvas* CharacterCanvas() const;
    Engine::GameObject* ModelPivot() const;
    // The current walking speed (units per second), not the base one.
    float MoveSpeed() const { return m_currentMoveSpeed; }
    float BaseMoveSpeed() const { return m_moveSpeed; }
    // The facing: the model pivot's forward direction (the root's when it has no pivot).
    glm::vec3 Forward() const;
    ActionList CurrentAction() const { return m_currentAction; }

    template <class V>
    void Visit(V& v) {
        v("m_moveSpeed", m_moveSpeed);
    }

protected:
    float m_moveSpeed = 1.f;  // base walking speed, units per second
    Engine::Handle<Engine::Canvas> m_canvas;
    Engine::Handle<CharacterStack> m_stack;
    Engine::Handle<CharacterAnimator> m_animator;
    Engine::Handle<Engine::NavMeshAgent> m_agent;
    Engine::Handle<AttractionZone> m_attractionZone;
    Engine::Handle<Engine::GameObject> m_modelPivot;
    Engine::Handle<ArrowIndicator> m_arrow;
    bool m_isPlayer = false;
    bool m_isCustomer = false;
    float m_currentMoveSpeed = 1.f;
    float m_speedFactor = 1.f;  // from the running action
    float m_speedBoost = 1.f;   // special mode
    ActionList m_currentAction = ActionList::None;
    Engine::Handle<GaugeTake> m_gaugeTake;
};
