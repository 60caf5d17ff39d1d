/*
 * Keeps a count of characters in the trigger and slides both leaves to the place that count calls
 * for. Each trigger event changes m_inside and then runs Refresh, which works from the closed
 * positions taken in Awake, so repeated slides never add up to a drift.
 */
#include "world/elements/Doors.h"

#include "Engine/GameObject.h"
#include "Engine/Layers.h"
#include "Engine/Tweens.h"

namespace {
bool IsCharacter(const Engine::Collider& other) {
    static const int characterLayer = Engine::Layers::NameToLayer("Character");
    return other.gameObject().layer() == characterLayer;
}
}  // namespace

void Doors::Awake() {
    m_leftDoor = gameObject().FindChild("Left");
    m_rightDoor = gameObject().FindChild("Right");
    if (m_leftDoor) m_leftPosition = m_leftDoor->transform().localPosition();
    if (m_rightDoor) m_rightPosition = m_rightDoor->transform().localPosition();
    m_inside = 0;
}

void Doors::OnTriggerEnter(Engine::Collider& other) {
    if (!IsCharacter(other)) return;
    ++m_inside;
    Refresh();
}

void Doors::OnTriggerExit(Engine::Collider& other) {
    if (!IsCharacter(other)) return;
    --m_inside;
    Refresh();
}

void Doors::Refresh() {
    // With an amplitude of 3, a left leaf closed at x = 1 goes to 4 and a right leaf closed at -1
    // goes to -4.
    const float offset = m_inside > 0 ? m_openAmplitude : 0.f;
    SlideTo(m_leftDoor.Get(), m_leftPosition.x + offset);
    SlideTo(m_rightDoor.Get(), m_rightPosition.x - offset);
}

void Doors::SlideTo(Engine::GameObject* leaf, float localX) {
    if (!leaf) return;
    Engine::Transform& t = leaf->transform();
    // Ends a slide still under way, so that two tweens don't pull at one leaf; the new one starts
    // from wherever the leaf is.
    Engine::Tweens::Kill(t);
    glm::vec3 target = t.localPosition();
    target.x = localX;
    Engine::Tweens::LocalMoveTo(t, target, m_openTime).SetEase(Engine::Ease::Linear);
}
