#pragma once
// One effect of the particle manager's scene list: its identifier and the particle system to
// copy.

#include "Engine/Object.h"
#include "Engine/ParticleSystem.h"
#include "Varo/Core/IdAttribute.h"

#include <string>

namespace Varo::FX::Particles {

struct ParticleData {
    std::string Id;
    static constexpr IdAttribute c_IdList{"ParticleIds"};
    // The effect, by its particle system ("template:SmokeBurst" or a scene object).
    Engine::Handle<Engine::ParticleSystem> Template;

    template <class V>
    void Visit(V& v) {
        v("Id", Id);
        v("Template", Template);
    }
};

}  // namespace Varo::FX::Particles
