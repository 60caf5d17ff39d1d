#pragma once
// The input script's walk to a point: steers the scripted stick every frame along the
// navigation mesh's shortest way from the player to a point of the ground (corner by corner,
// so that it goes round walls), until the player stands within c_arrivalDistance of the
// point, then lets the stick go. Without a navigation mesh, or when the player or the point is
// off it, the walk steers straight at the point. It gives up (and says so) when the time-out
// passes first, when the scene has no player, or when a plain stick command takes over.
//
// Stick x is world x and stick y world z (the player walks that way whatever the camera), so
// the deflection is the unit direction to the next corner on the ground.

#include "Engine/Object.h"
#include "Engine/SceneSystem.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {
class Scene;
}
class Player;
class ScriptedStick;

class ScriptedWalk : public Engine::SceneSystem {
public:
    Engine::SystemSlot Placement() const override { return Engine::SystemSlot::ScriptedSteer; }
    static constexpr float c_arrivalDistance = 0.5f;  // world units, on the ground
    static constexpr double c_defaultTimeout = 60.0;  // game seconds
    static constexpr float c_cornerDistance = 0.3f;   // a corner on the way counts as passed

    ScriptedWalk(Engine::Scene& scene, ScriptedStick& stick);

    // Starts walking to the ground point (x, z) for at most timeout game seconds; a walk under
    // way is re-aimed.
    void WalkTo(const glm::vec2& point, double timeout);
    // Stops steering without touching the stick.
    void Cancel() { m_walking = false; }
    bool IsWalking() const { return m_walking; }

    void OnEndOfFrame() override;

private:
    void Steer();
    // The way's corners on the ground, the goal last.
    void PlanWay(const glm::vec2& from);
    // The first active player, looked up again only once the one found has gone or is off.
    const Player* FindPlayer();

    Engine::Scene& m_scene;
    ScriptedStick& m_stick;
    Engine::Handle<Player> m_player;
    glm::vec2 m_target{0.f};
    std::vector<glm::vec2> m_way;  // corners left to pass, the target last
    std::size_t m_corner = 0;
    double m_deadline = 0.0;  // game time
    bool m_walking = false;
};
