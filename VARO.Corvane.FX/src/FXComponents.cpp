/*
 * Binds each component type to the string that scene files know it by; a class can be renamed
 * freely as long as its string here stays the same.
 */
#include "Varo/FX/FXComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Varo/FX/CameraManager.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/FX/Particles/ParticleManager.h"
#include "Varo/FX/SoundManager.h"

namespace Varo::FX {

void RegisterFXComponents() {
    Engine::RegisterComponent<CameraManager>("CameraManager");
    Engine::RegisterComponent<HapticManager>("HapticManager");
    Engine::RegisterComponent<Particles::ParticleManager>("ParticleManager");
    Engine::RegisterComponent<SoundManager>("SoundManager");
}

}  // namespace Varo::FX
