#include "ScriptedWalk.h"

#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Player.h"
#include "ScriptedStick.h"

void ScriptedWalk::WalkTo(const glm::vec2& target, double timeoutSeconds) {
    m_target = target;
    m_deadline = Engine::Time::time() + (timeoutSeconds > 0.0 ? timeoutSeconds : 0.0);
    m_walking = true;
}

void ScriptedWalk::OnEndOfFrame() {
    if (!m_walking) return;
    Engine::Scene* scene = Engine::Scene::Current();
    const Player* player = scene ? scene->FindObjectOfType<Player>() : nullptr;
    if (!player) {
        m_walking = false;
        return;
    }
    const glm::vec3 p = player->transform().position();
    const glm::vec2 offset = m_target - glm::vec2(p.x, p.z);
    const float distance = glm::length(offset);
    if (distance < c_arrival || Engine::Time::time() >= m_deadline) {
        m_walking = false;
        m_stick.Hold(glm::vec2(0.f), 0.0);  // lifted at the end of this frame
        return;
    }
    // Full deflection far away, slowing down over the last unit so as not to overshoot.
    const float push = distance > 1.f ? 1.f : 0.4f + 0.6f * distance;
    m_stick.Hold(offset / distance * push, 1.0);
}
