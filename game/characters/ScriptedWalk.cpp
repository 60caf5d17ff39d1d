/*
 * Walks the player to a ground point by re-aiming the scripted stick at the end of each frame.
 * WalkTo sets the target and deadline, plans the corners once and steers at once; OnEndOfFrame
 * keeps steering until m_walking is cleared. Every Hold is given all the time left, so arrival has
 * to release the stick itself.
 */
#include "characters/ScriptedWalk.h"

#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "characters/ScriptedStick.h"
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

const Player* ScriptedWalk::FindPlayer() {
    const Player* player = m_player.Get();
    if (player && player->gameObject().activeInHierarchy()) return player;
    const Player* found = m_scene.FindObjectOfType<Player>();
    m_player = const_cast<Player*>(found);
    return found;
}

void ScriptedWalk::WalkTo(const glm::vec2& point, double timeout) {
    m_target = point;
    m_deadline = Engine::Time::time() + (timeout > 0.0 ? timeout : 0.0);
    m_walking = true;
    m_way.clear();
    m_corner = 0;
    if (const Player* player = FindPlayer()) {
        const glm::vec3 p = player->transform().position();
        PlanWay({p.x, p.z});
    }
    Steer();
}

void ScriptedWalk::PlanWay(const glm::vec2& from) {
    m_way.clear();
    m_corner = 0;
    const auto* navigation = m_scene.GetSystem<Engine::NavigationSystem>();
    // Without a built mesh, or with a path of two corners or fewer, the way is the target alone
    // and the walk is straight. A path of corners 0 to 3 gives corners 1 and 2, then the target.
    if (navigation && navigation->IsBuilt()) {
        const auto& mesh = navigation->mesh();
        const auto corners = mesh.FindPath({from.x, 0.f, from.y}, {m_target.x, 0.f, m_target.y});
        // The first corner is where the player stands; the last the mesh's point nearest the
        // target, which the walk replaces by the target itself.
        for (std::size_t i = 1; i + 1 < corners.size(); ++i)
            m_way.emplace_back(corners[i].x, corners[i].z);
    }
    m_way.push_back(m_target);
}

void ScriptedWalk::OnEndOfFrame() {
    if (m_walking) Steer();
}

void ScriptedWalk::Steer() {
    const Player* player = FindPlayer();
    if (!player) {
        Engine::Log::Warning("Script: walk_to needs a player in the scene");
        m_walking = false;
        return;
    }
    const glm::vec3 position = player->transform().position();
    const glm::vec2 ground(position.x, position.z);
    if (m_way.empty()) m_way.push_back(m_target);
    // Corners within reach are passed; the last one is the target.
    while (m_corner + 1 < m_way.size() && glm::length(m_way[m_corner] - ground) <= c_cornerDistance)
        ++m_corner;
    // Arrival is measured to the target and not to the current corner, so coming within reach ends
    // the walk even with corners left.
    const float distance = glm::length(m_target - ground);
    if (distance <= c_arrivalDistance) {
        m_stick.Release();
        m_walking = false;
        Engine::Log::Info("Script: walk_to " + PointText(m_target) + " reached");
        return;
    }
    // Tested after arrival, so a player who gets there in the frame the time runs out counts as
    // arrived.
    const double left = m_deadline - Engine::Time::time();
    if (left <= Engine::Time::kDeadlineSlack) {
        m_stick.Release();
        m_walking = false;
        Engine::Log::Warning("Script: walk_to " + PointText(m_target) + " timed out " +
                             FloatToText(distance) + " units away");
        return;
    }
    const glm::vec2 toCorner = m_way[m_corner] - ground;
    const float cornerDistance = glm::length(toCorner);
    // Dividing by the length gives a unit deflection: (3, 4) has length 5 and becomes (0.6, 0.8).
    // On top of a corner that length is near zero, so the direction to the target is used, whose
    // distance is known to exceed c_arrivalDistance here.
    m_stick.Hold(
        cornerDistance > 1e-4f ? toCorner / cornerDistance : (m_target - ground) / distance, left);
}
