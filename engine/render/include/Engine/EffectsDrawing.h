#pragma once
// Draws the scene's particle systems and trails through the renderer: every live particle of
// an active ParticleSystem becomes a billboard (soft disc, its size and colour), every active
// TrailRenderer with recorded points a ribbon from its oldest point to its object. A trail's
// width and colour go from startWidth / startColor at the object to endWidth / endColor at
// points as old as its `time`. Systems with a UIParticleRenderer are the UI's (UIDrawList), not
// drawn here. Objects on layers the main camera does not draw are skipped.
//
// Call once a frame after the scene's frame and before Renderer::Render. A frame like the last
// allocates nothing.

namespace Engine {

class Renderer;
class Scene;

// Hands the scene's live particles and trails to the renderer for the next frame.
void DrawEffects(Scene& scene, Renderer& renderer);

}  // namespace Engine
