#include "Varo/FX/FXComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/FX/Particles/ParticleManager.h"

namespace Varo::FX {

void RegisterFXComponents() {
    Engine::RegisterComponent<HapticManager>("HapticManager");
    Engine::RegisterComponent<Particles::ParticleManager>("ParticleManager");
}

}  // namespace Varo::FX
