/*
 * Init finds the arrow's model and its character, and Update then shows, turns or hides that model
 * each frame by the distance to the target. SetTarget and Hide switch the whole indicator object
 * instead.
 */
#include "characters/ArrowIndicator.h"

#include "Engine/GameObject.h"
#include "Engine/Transform.h"
#include "characters/Character.h"

void ArrowIndicator::Init() {
    m_model = gameObject().FindChild("3DArrow");
    Character* character = gameObject().GetComponentInParent<Character>();
    m_character = character;
    if (!character || !character->IsPlayer()) gameObject().SetActive(false);
}

void ArrowIndicator::SetTarget(Engine::GameObject* target) {
    m_target = target;
    gameObject().SetActive(true);
}

void ArrowIndicator::Hide() {
    gameObject().SetActive(false);
}

void ArrowIndicator::Update() {
    Engine::GameObject* model = m_model.Get();
    if (!model) return;
    const Character* character = m_character.Get();
    const Engine::GameObject* target = m_target.Get();
    if (character && target && !m_held) {
        const glm::vec3 from = character->transform().position();
        const glm::vec3 to = target->transform().position();
        // Height counts in the distance and the limit is strict: a target offset by (3, 0, 4) is
        // exactly 5 away and hides the arrow. Passing this test also means the direction below is
        // never zero.
        if (glm::distance(from, to) > c_showDistance) {
            model->SetActive(true);
            transform().SetRotation(
                Engine::LookRotation(to - from, {0.f, 1.f, 0.f}, transform().rotation()));
            return;
        }
    }
    model->SetActive(false);
}
