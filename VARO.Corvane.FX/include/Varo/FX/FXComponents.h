#pragma once
// Makes the effects framework's components loadable from scene files, under the names the
// files use: "HapticManager", "ParticleManager". Call once at start-up, before loading a scene.

namespace Varo::FX {

void RegisterFXComponents();

}  // namespace Varo::FX
