/*
 * Steers particles by copying them out, changing them and writing them back. Each frame the goal's
 * canvas centre is converted into each system's particle space, then Steer handles that system.
 * The shared buffer holds one system at a time, so each must be written back before the next is
 * read.
 */
#include "Varo/UI/UIParticleTargetFollow.h"

#include "Engine/GameObject.h"
#include "Engine/ParticleSystem.h"
#include "Engine/UIFrame.h"
#include "Engine/UIParticleRenderer.h"

#include <cmath>
#include <span>

namespace Varo::UI {

std::array<Engine::Particle, UIParticleTargetFollow::kBufferSize>
    UIParticleTargetFollow::s_particles;

namespace {
// A pull that points this far back along the target's own direction means the particle has
// passed the target: it ends there.
constexpr float kPassedDot = -0.3f;
}  // namespace

void UIParticleTargetFollow::Update() {
    if (!m_systemsBuilt) {
        // Set whatever the search finds, so an empty result is not searched again and systems
        // added later are not picked up.
        m_systemsBuilt = true;
        std::vector<Engine::ParticleSystem*> found;
        if (m_withChildren)
            gameObject().GetComponentsInChildren(found, true);
        else if (auto* own = GetComponent<Engine::ParticleSystem>())
            found.push_back(own);
        m_system.assign(found.begin(), found.end());
    }
    Engine::GameObject* goal = m_goal.Get();
    if (!goal) return;
    // 0 means not taken yet. A missing renderer or an unusable scale gives 1, which also ends the
    // lookup.
    if (m_scale == 0.f) {
        const auto* renderer = GetComponent<Engine::UIParticleRenderer>();
        m_scale = renderer && renderer->scale != 0.f && std::isfinite(renderer->scale)
                      ? renderer->scale
                      : 1.f;
    }
    const glm::vec2 goalPoint = Engine::FrameOf(*goal).CanvasRect().center();
    for (const auto& handle : m_system) {
        Engine::ParticleSystem* system = handle.Get();
        if (!system || system->particleCount() == 0) continue;
        // The target in the system's particle space: its offset from the system's origin.
        Engine::UIParticleSpace space = Engine::UIParticleSpace::Of(system->gameObject());
        space.scale = m_scale;
        Steer(*system, space.FromCanvas(goalPoint) - space.origin);
    }
}

void UIParticleTargetFollow::Steer(Engine::ParticleSystem& system, const glm::vec3& target) {
    const glm::vec3 origin = system.transform().position();
    const int count = system.GetParticles(std::span<Engine::Particle>(s_particles));
    for (int i = 0; i < count; ++i) {
        Engine::Particle& p = s_particles[static_cast<std::size_t>(i)];
        // 0 at birth, 1 at the end: 0.5 s left of 2 s gives 0.75. A lifetime of 0 counts as 1
        // instead of dividing by zero.
        const float age = p.startLifetime > 0.f ? 1.f - p.remainingLifetime / p.startLifetime : 1.f;
        if (!(age > m_startLifeRatio)) continue;
        const glm::vec3 toTarget = target - (p.position - origin);
        const float distance = glm::length(toTarget);
        // A particle exactly on the target gets no pull; normalising a zero vector would give NaN.
        const glm::vec3 d = distance > 0.f ? toTarget / distance : glm::vec3(0.f);
        const glm::vec3 pull = d * m_magnetMultiplier;
        p.velocity += pull;
        // Neither vector has unit length. With the target at x 100 and multiplier 1, a particle at
        // 90 gives +100 and lives; one at 110 gives -100 and ends.
        if (glm::dot(target, pull) < kPassedDot) p.remainingLifetime = 0.f;
    }
    system.SetParticles(
        std::span<const Engine::Particle>(s_particles.data(), static_cast<std::size_t>(count)));
}

}  // namespace Varo::UI
