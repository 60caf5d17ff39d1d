#pragma once
// A CPU particle system: emits particles in world space from a shape around its object, moves
// them under gravity and ends them at the end of their lifetime. Effects are usually copies of
// templates, so everything configurable is a stored field.
//
// Timeline: Play starts a cycle of `duration` seconds; bursts fire at their time in each
// cycle, `rateOverTime` spreads particles over it. A looping system starts the next cycle at
// once; one that does not loop stops emitting at the end of its cycle. Once it has stopped
// emitting (end of cycle or Stop) and its last particle has died, the system is stopped and
// its stop action runs: nothing, deactivate the object, or destroy the object (the usual end
// of a one-shot effect copy).
//
// Rules it keeps: particles live in a buffer reserved for `maxParticles`, so a running system
// allocates nothing per frame; draws come from Engine::Random, so a seed replays an effect.
// Deactivating the object clears its particles without running the stop action; with
// `playOnAwake` it plays again each time it is activated.

#include "Engine/Color.h"
#include "Engine/Component.h"
#include "Engine/EnumNames.h"
#include "Engine/Particle.h"

#include <array>
#include <span>
#include <vector>

namespace Engine {

// A value drawn uniformly between min and max (both included) for each particle.
struct FloatRange {
    float min = 0.f, max = 0.f;
    float Draw() const;
    template <class V>
    void Visit(V& v) {
        v("min", min);
        v("max", max);
    }
};

// A colour between two colours, at one uniform draw for each particle.
struct ColorRange {
    Color min, max;
    Color Draw() const;
    template <class V>
    void Visit(V& v) {
        v("min", min);
        v("max", max);
    }
};

// Particles emitted together at one time of each cycle.
struct ParticleBurst {
    float time = 0.f;  // seconds into the cycle
    int count = 30;
    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("count", count);
    }
};

// Where particles start and which way they fly, in the object's local space:
// Sphere: anywhere inside the radius, outwards in any direction; Hemisphere: the same on the
// +Z side; Cone: on a disc of the radius across +Z, flying within `angle` degrees of +Z;
// Ring: on the circle of the radius in the XZ plane (flat on the ground), flying straight
// outwards, so that a burst spreads as a widening ring.
enum class ParticleShapeType { Sphere, Hemisphere, Cone, Ring };
template <>
struct EnumNames<ParticleShapeType> {
    static constexpr std::array names{"Sphere", "Hemisphere", "Cone", "Ring"};
};

struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float radius = 1.f;
    float angle = 25.f;  // degrees, Cone only
    template <class V>
    void Visit(V& v) {
        v("type", type);
        v("radius", radius);
        v("angle", angle);
    }
};

enum class ParticleStopAction { None, Disable, Destroy };
template <>
struct EnumNames<ParticleStopAction> {
    static constexpr std::array names{"None", "Disable", "Destroy"};
};

class ParticleSystem : public Component {
public:
    // Stored fields.
    float duration = 5.f;  // seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;  // runs on real time (effects shown while paused)
    int maxParticles = 1000;
    FloatRange startLifetime{5.f, 5.f};  // seconds
    FloatRange startSpeed{5.f, 5.f};     // world units per second
    FloatRange startSize{1.f, 1.f};
    ColorRange startColor;
    float gravityModifier = 0.f;  // times 9.81 units per second squared, downwards
    float rateOverTime = 10.f;    // particles per second of the cycle
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;
    ParticleStopAction stopAction = ParticleStopAction::None;

    template <class V>
    void Visit(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("useUnscaledTime", useUnscaledTime);
        v("maxParticles", maxParticles);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("gravityModifier", gravityModifier);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
        v("shape", shape);
        v("stopAction", stopAction);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts a new cycle (or restarts emission after Stop); nothing while already emitting.
    void Play();
    // Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    // Removes every live particle at once.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // True while it emits or still has live particles.
    bool IsAlive() const { return m_emitting || !m_particles.empty(); }
    // True from Play until it has stopped (emission over and every particle dead).
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_emitting; }
    // Seconds into the current cycle.
    float time() const { return m_time; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }

    // Copies the live particles into `out` (resized to their count); returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    // Copies up to out.size() live particles; returns how many were written.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles (at most maxParticles of them); one with no remaining
    // lifetime dies at the next step.
    void SetParticles(std::span<const Particle> particles);
    // The live particles, for the renderer.
    std::span<const Particle> particles() const { return m_particles; }

private:
    void Step(float seconds);
    void EmitWindow(float from, float to, bool includeEnd, float after);
    void EmitAged(int count, float age);

    std::vector<Particle> m_particles;
    float m_time = 0.f;
    float m_rateDebt = 0.f;  // particles owed by rateOverTime, below one
    bool m_playing = false;
    bool m_emitting = false;
};

}  // namespace Engine
