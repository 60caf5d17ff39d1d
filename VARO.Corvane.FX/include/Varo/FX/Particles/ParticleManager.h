#pragma once
// Creates one-shot particle effects by identifier: smoke when a worker is hired or a ground
// element appears, confetti when a machine pays, a sparkle where a coin is collected.
//
// Rules it keeps:
// - An identifier must be listed in "ParticleIds" (exact, case-sensitive) and have an entry in
//   m_particlesList; the first entry with the identifier is used. An unlisted identifier is
//   refused with the warning "<id> is not registered in ParticleIds file"; a listed one
//   without an entry quietly gives none.
// - "ParticleIds" is loaded when the manager is created; without it every identifier is
//   refused.
// - A copy plays by its own settings. With selfDestruct it destroys its object once it has
//   finished playing; otherwise it stays until its owner destroys it.

#include "Engine/ParticleSystem.h"
#include "Varo/Core/SingletonMB.h"
#include "Varo/FX/ParticleIds.h"
#include "Varo/FX/Particles/ParticleData.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace Engine {
class Transform;
}

namespace Varo::FX::Particles {

class ParticleManager : public Core::SingletonMB<ParticleManager> {
public:
    // Registers the singleton and loads "ParticleIds" (missing: logged as an error).
    void Awake() override;

    // Copies the effect at a world position, with no rotation, under the manager's object;
    // returns the copy, or none.
    Engine::ParticleSystem* CreateParticle(std::string_view id, const glm::vec3& position,
                                           bool selfDestruct);
    // Copies the effect under `parent` (none: a root) at a local position, with local scale one
    // and no local rotation; returns the copy, or none.
    Engine::ParticleSystem* CreateParticle(std::string_view id, Engine::Transform* parent,
                                           const glm::vec3& localPosition, bool selfDestruct);

    const ParticleIds& Ids() const { return m_ids; }
    const std::vector<ParticleData>& Particles() const { return m_particlesList; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_particlesList", m_particlesList);
    }

private:
    Engine::ParticleSystem* GetParticleTemplate(std::string_view id) const;
    // The copy's counterpart of the template's particle system.
    static Engine::ParticleSystem* Counterpart(const Engine::ParticleSystem& original,
                                               const Engine::GameObject& copy);
    static void SetSelfDestruct(Engine::ParticleSystem& particle, bool selfDestruct);

    std::vector<ParticleData> m_particlesList;
    ParticleIds m_ids;
};

}  // namespace Varo::FX::Particles
