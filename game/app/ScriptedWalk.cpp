/*
 * Turns a ground point into a series of stick holds. WalkTo stores the target and deadline and
 * steers at once; OnEndOfFrame then steers again while m_walking is set. Each pass measures from
 * the player's present position, so the course corrects itself.
 */
#include "app/ScriptedWalk.h"

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "app/ScriptedStick.h"
#include "characters/Player.h"
#include "flow/FloatText.h"

#include <string>

namespace {
std::string PointText(const glm::vec2& p) {
    return "[" + FloatToText(p.x) + ", " + FloatToText(p.y) + "]";
}
}  // namespace

ScriptedWalk::ScriptedWalk(Engine::Scene& scene, ScriptedStick& stick)
    : m_scene(scene), m_stick(stick) {}

void ScriptedWalk::WalkTo(const glm::vec2& point, double timeout) {
    m_target = point;
    m_deadline = Engine::Time::time() + (timeout > 0.0 ? timeout : 0.0);
    m_walking = true;
    Steer();
}

void ScriptedWalk::OnEndOfFrame() {
    if (m_walking) Steer();
}

void ScriptedWalk::Steer() {
    const Player* player = m_scene.FindObjectOfType<Player>();
    if (!player) {
        Engine::Log::Warning("Script: walk_to needs a player in the scene");
        m_walking = false;
        return;
    }
    const glm::vec3 position = player->transform().position();
    const glm::vec2 delta = m_target - glm::vec2(position.x, position.z);
    const float distance = glm::length(delta);
    // Arrival is tested before the deadline, so a player who gets there on the last frame has
    // still reached the point. It also keeps the distance above zero for the division below.
    if (distance <= c_arrivalDistance) {
        m_stick.Release();
        m_walking = false;
        Engine::Log::Info("Script: walk_to " + PointText(m_target) + " reached");
        return;
    }
    const double left = m_deadline - Engine::Time::time();
    if (left <= Engine::Time::kDeadlineSlack) {
        m_stick.Release();
        m_walking = false;
        Engine::Log::Warning("Script: walk_to " + PointText(m_target) + " timed out " +
                             FloatToText(distance) + " units away");
        return;
    }
    // A delta of (3, 4) has length 5 and pushes the stick to (0.6, 0.8).
    m_stick.Hold(delta / distance, left);
}
