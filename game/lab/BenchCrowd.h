#pragma once
// Load for the window benchmark (--bench-frames): extra characters walking between random
// points of the navigation mesh and coins kept in flight, on top of the scene being played.

#include "Engine/Scene.h"

#include <vector>

class BenchCrowd {
public:
    BenchCrowd(Engine::Scene& scene, int walkers, int coins);
    // Gives arrived walkers a new goal and tosses landed coins up again.
    void Update();

private:
    glm::vec3 RandomPoint() const;

    Engine::Scene& m_scene;
    glm::vec3 m_centre{0.f};
    float m_spread = 12.f;
    std::vector<Engine::GameObject*> m_walkers;
    std::vector<Engine::GameObject*> m_coins;
};
