#pragma once
// Pulls the particles of a UI particle effect towards a target element, so that a burst of
// coins flies into the wallet. Every frame, each live particle older than m_startLifeRatio of
// its life gains m_magnetMultiplier particle units per second of velocity towards the target's
// centre, once a frame (a pull per frame, not scaled by the frame time, so a faster frame rate
// pulls harder); one that has gone past the target (its pull points back towards the effect's own
// origin) dies. The systems steered are the one on the element, or with m_withChildren every
// system below it too, found on the first frame.
//
// Rule it keeps: one working buffer of kBufferSize particles serves every instance, so a frame
// allocates nothing; particles of a system beyond that many are not steered and end with the
// frame (a burst into a wallet is a few dozen).

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Engine/Particle.h"

#include <array>
#include <vector>

namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

namespace Varo::UI {

class UIParticleTargetFollow : public Engine::Component {
public:
    static constexpr int kBufferSize = 1000;

    void Update() override;

    // The target element (none: the component does nothing).
    void SetGoal(Engine::GameObject* goal) { m_goal = goal; }
    // Also steer the systems of every object below (read on the first frame).
    void SetWithChildren(bool withChildren) { m_withChildren = withChildren; }
    // Share of its life (0 to 1) a particle lives before it is pulled.
    void SetStartLifeRatio(float ratio) { m_startLifeRatio = ratio; }
    // Velocity added towards the target once a frame (not scaled by the frame time), particle
    // units per second.
    void SetMagnetMultiplier(float multiplier) { m_magnetMultiplier = multiplier; }
    float Scale() const { return m_scale; }

    template <class V>
    void Visit(V& v) {
        v("m_goal", m_goal);
        v("m_withChildren", m_withChildren);
        v("m_startLifeRatio", m_startLifeRatio);
        v("m_magnetMultiplier", m_magnetMultiplier);
    }

private:
    void Steer(Engine::ParticleSystem& system, const glm::vec3& target);

    Engine::Handle<Engine::GameObject> m_goal;
    bool m_withChildren = false;
    std::vector<Engine::Handle<Engine::ParticleSystem>> m_system;  // built on the first frame
    bool m_systemsBuilt = false;
    float m_scale = 0.f;           // the UI particle renderer's, taken on the first frame
    float m_startLifeRatio = 0.f;  // 0 to 1: share of its life a particle lives before the pull
    float m_magnetMultiplier = 1.f;

    static std::array<Engine::Particle, kBufferSize> s_particles;
};

}  // namespace Varo::UI
