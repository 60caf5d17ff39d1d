#pragma once
// The input script's walk to a point: steers the scripted stick every frame from the player
// towards a point of the ground until the player stands within c_arrivalDistance of it, then
// lifts the finger. The walk gives up (and says so) when the time-out passes first, when the
// scene has no player, or when a plain stick command takes the stick over.
//
// Stick x is world x and stick y world z (the player walks that way whatever the camera), so
// the deflection is the unit direction to the point on the ground.

#include "Engine/SceneSystem.h"

#include <glm/glm.hpp>

namespace Engine {
class Scene;
}
class ScriptedStick;

class ScriptedWalk : public Engine::SceneSystem {
public:
    static constexpr float c_arrivalDistance = 0.5f;  // world units, on the ground
    static constexpr double c_defaultTimeout = 60.0;  // game seconds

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

    Engine::Scene& m_scene;
    ScriptedStick& m_stick;
    glm::vec2 m_target{0.f};
    double m_deadline = 0.0;  // game time
    bool m_walking = false;
};
