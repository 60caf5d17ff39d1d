/*
 * Creates particle effects by copying templates looked up by string id. Awake loads the list of
 * allowed ids, and both CreateParticle overloads then follow the same path: find the template,
 * instantiate its whole object, pick the matching particle system on the copy and set its stop
 * action if asked. They differ in where the copy goes: under this manager's object, or under a
 * parent given by the caller.
 */
#include "Varo/FX/Particles/ParticleManager.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Transform.h"

#include <string>

namespace Varo::FX::Particles {

void ParticleManager::Awake() {
    SingletonMB::Awake();
    // A duplicate is already on its way out here, so it skips loading the ids.
    if (IsDuplicate()) return;
    if (!m_ids.Load("ParticleIds")) Engine::Log::Error("ParticleIds file not found in Resources");
}

Engine::ParticleSystem* ParticleManager::GetParticleTemplate(std::string_view id) const {
    if (!m_ids.Exists(id)) {
        Engine::Log::Warning(std::string(id) + " is not registered in ParticleIds file");
        return nullptr;
    }
    // The first entry with this id decides, even when its template handle reads as none. An id
    // that is registered but has no entry gives null without a warning.
    for (const ParticleData& data : m_particlesList)
        if (data.Id == id) return data.Template.Get();
    return nullptr;
}

Engine::ParticleSystem* ParticleManager::Counterpart(const Engine::ParticleSystem& original,
                                                     const Engine::GameObject& copy) {
    // Same rank among the object's particle systems: an object may carry more than one.
    std::vector<Engine::ParticleSystem*> originals;
    original.gameObject().GetComponents(originals);
    std::size_t rank = 0;
    while (rank < originals.size() && originals[rank] != &original)
        ++rank;
    // With the original second of two systems, rank is 1 and copies[1] is returned. An original
    // that was not found leaves rank at the end of the list, which gives null if the copy has as
    // many systems.
    std::vector<Engine::ParticleSystem*> copies;
    copy.GetComponents(copies);
    return rank < copies.size() ? copies[rank] : nullptr;
}

// False leaves stopAction as it is; it does not reset it.
void ParticleManager::SetSelfDestruct(Engine::ParticleSystem& particle, bool selfDestruct) {
    if (selfDestruct) particle.stopAction = Engine::ParticleStopAction::Destroy;
}

Engine::ParticleSystem* ParticleManager::CreateParticle(std::string_view id,
                                                        const glm::vec3& position,
                                                        bool selfDestruct) {
    Engine::ParticleSystem* particleTemplate = GetParticleTemplate(id);
    if (!particleTemplate) return nullptr;
    Engine::GameObject* copy = scene().Instantiate(particleTemplate->gameObject(), position,
                                                   glm::quat(1.f, 0.f, 0.f, 0.f), &gameObject());
    Engine::ParticleSystem* particle = Counterpart(*particleTemplate, *copy);
    if (particle) SetSelfDestruct(*particle, selfDestruct);
    return particle;
}

Engine::ParticleSystem* ParticleManager::CreateParticle(std::string_view id,
                                                        Engine::Transform* parent,
                                                        const glm::vec3& localPosition,
                                                        bool selfDestruct) {
    Engine::ParticleSystem* particleTemplate = GetParticleTemplate(id);
    if (!particleTemplate) return nullptr;
    Engine::GameObject* copy = scene().Instantiate(particleTemplate->gameObject(),
                                                   parent ? &parent->gameObject() : nullptr);
    Engine::Transform& t = copy->transform();
    // Replaces the copy's own local rotation and scale with identity and 1, so the template's
    // values do not carry over.
    t.SetLocal(localPosition, glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f));
    Engine::ParticleSystem* particle = Counterpart(*particleTemplate, *copy);
    if (particle) SetSelfDestruct(*particle, selfDestruct);
    return particle;
}

}  // namespace Varo::FX::Particles
