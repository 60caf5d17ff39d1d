/*
 * Walks the scene's active objects and hands their particles and trails to the renderer as
 * billboards and trail points. DrawEffects goes depth-first with an explicit stack, skips objects
 * whose layer the main camera's mask leaves out, and calls AddParticles or AddTrail for enabled
 * components. Both helpers refill buffers in one static Scratch, so calls must not overlap.
 */
#include "Engine/EffectsDrawing.h"

#include "Engine/Camera.h"
#include "Engine/GameObject.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/TrailRenderer.h"
#include "Engine/UIParticleRenderer.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {

// Kept from frame to frame: the renderer copies what it is given, so one buffer of each serves
// every system in turn.
struct Scratch {
    std::vector<const GameObject*> stack;
    std::vector<Billboard> billboards;
    std::vector<TrailPoint> trail;
};

void AddParticles(const ParticleSystem& system, Renderer& renderer, Scratch& s) {
    const auto particles = system.particles();
    if (particles.empty()) return;
    s.billboards.clear();
    for (const Particle& p : particles) {
        if (p.size <= 0.f || p.color.a <= 0.f) continue;
        Billboard b;
        b.position = p.position;
        b.size = glm::vec2(p.size);
        b.color = p.color;
        s.billboards.push_back(b);
    }
    renderer.AddBillboards(s.billboards);
}

// Width and colour follow a sample's age: with time 2, a sample 0.5 s old has t 0.25, a quarter of
// the way from start to end values. A time of 0 or less counts as 1, which avoids dividing by
// zero.
void AddTrail(const TrailRenderer& trail, Renderer& renderer, Scratch& s) {
    const auto points = trail.points();
    if (points.empty()) return;
    const double now = Time::time();
    const float life = trail.time > 0.f ? trail.time : 1.f;
    const auto pointAt = [&](const glm::vec3& position, double age) {
        const float t = std::clamp(static_cast<float>(age) / life, 0.f, 1.f);
        return TrailPoint{position, trail.startWidth + (trail.endWidth - trail.startWidth) * t,
                          Color::Lerp(trail.startColor, trail.endColor, t)};
    };
    s.trail.clear();
    for (const TrailSample& p : points)
        s.trail.push_back(pointAt(p.position, now - p.time));
    // On to where the object is now, unless the newest point is already there.
    const glm::vec3 head = trail.transform().position();
    if (glm::length(head - points.back().position) > 1e-4f) s.trail.push_back(pointAt(head, 0.0));
    renderer.AddTrail(s.trail);
}

}  // namespace

void DrawEffects(Scene& scene, Renderer& renderer) {
    static Scratch s;
    const Camera* camera = Camera::FindMain(scene);
    // With no main camera, layers 0 to 31 all pass.
    const unsigned mask = camera ? camera->cullingMask() : ~0u;
    s.stack.clear();
    // Pushed in reverse so that the stack pops roots, and below them children, in their listed
    // order.
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        s.stack.push_back(it->get());
    while (!s.stack.empty()) {
        const GameObject* go = s.stack.back();
        s.stack.pop_back();
        if (!go->activeInHierarchy()) continue;
        // Children go on the stack before the layer test, so a culled parent does not hide them.
        for (auto it = go->children().rbegin(); it != go->children().rend(); ++it)
            s.stack.push_back(it->get());
        const int layer = go->layer();
        // The range check comes first because shifting a 32-bit mask by a negative amount or by 32
        // or more is undefined.
        if (layer < 0 || layer >= 32 || !((mask >> layer) & 1u)) continue;
        for (const auto& c : go->components()) {
            if (!c->enabled()) continue;
            if (const auto* system = ComponentCast<const ParticleSystem>(c.get())) {
                // A system drawn on a canvas is the UI's to draw.
                if (!go->GetComponent<UIParticleRenderer>()) AddParticles(*system, renderer, s);
            } else if (const auto* trail = ComponentCast<const TrailRenderer>(c.get()))
                AddTrail(*trail, renderer, s);
        }
    }
}

}  // namespace Engine
