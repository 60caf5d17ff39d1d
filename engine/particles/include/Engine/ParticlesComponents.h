#pragma once
// Makes the particle module's components loadable from scene files: "ParticleSystem",
// "TrailRenderer".

namespace Engine {

void RegisterParticlesComponents();

}  // namespace Engine
