/*
 * Binds the names to their component classes in the registry, which must happen before scenes
 * using them load.
 */
#include "Engine/ParticlesComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/ParticleSystem.h"
#include "Engine/TrailRenderer.h"

namespace Engine {

void RegisterParticlesComponents() {
    RegisterComponent<ParticleSystem>("ParticleSystem");
    RegisterComponent<TrailRenderer>("TrailRenderer");
}

}  // namespace Engine
