/*
 * Simulates particles one frame at a time: Update passes the chosen clock's delta to Step, which
 * ages and moves the live particles, emits those due in the elapsed stretch of the cycle, and then
 * checks whether the system has run out. Step emits through EmitWindow, which turns a slice of the
 * cycle into counts and ages, and EmitAged, which draws each particle and appends it; Emit goes
 * straight to EmitAged. m_emitting means the cycle clock is running, while m_playing outlasts it
 * until the last particle is gone or the object is disabled. Play resets the cycle time and the
 * owed fraction, so stopping leaves both alone.
 */
#include "Engine/ParticleSystem.h"

#include "Engine/GameObject.h"
#include "Engine/Random.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
// A cycle is never shorter than this, so a bad duration cannot spin the emission loop.
constexpr float kMinCycle = 1e-3f;
// A stall spanning more cycles than this emits for the last ones only.
constexpr int kMaxCyclesPerStep = 100;

// A uniform height z with a uniform angle around the axis gives directions spread evenly over the
// unit sphere; drawing two angles uniformly would crowd them at the poles.
glm::vec3 RandomDirection() {
    const float z = Random::Range(-1.f, 1.f);
    const float phi = Random::Range(0.f, kTwoPi);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

float FloatRange::Draw() const {
    return Random::Range(min, max);
}

Color ColorRange::Draw() const {
    return Color::Lerp(min, max, Random::Value());
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void ParticleSystem::Awake() {
    m_particles.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Clearing m_playing here keeps the stop action from running, and clearing m_emitting lets the
// Play in OnEnable get past its early return.
void ParticleSystem::OnDisable() {
    m_particles.clear();
    m_playing = false;
    m_emitting = false;
}

void ParticleSystem::Update() {
    Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// ---------------------------------------------------------------------------------------------
// Control

void ParticleSystem::Play() {
    if (m_emitting) return;
    // maxParticles may have been raised since Awake; reserving again does nothing when the buffer
    // is already large enough.
    m_particles.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    m_time = 0.f;
    m_rateDebt = 0.f;
    m_playing = true;
    m_emitting = true;
}

// m_playing stays set even with clear, so the stop action runs from the next Step and not inside
// this call.
void ParticleSystem::Stop(bool clear) {
    m_emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    m_particles.clear();
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(m_particles.begin(), m_particles.end());
    return particleCount();
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), m_particles.size());
    std::copy_n(m_particles.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    const std::size_t n =
        std::min(particles.size(), static_cast<std::size_t>(std::max(maxParticles, 0)));
    m_particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---------------------------------------------------------------------------------------------
// Emission

void ParticleSystem::Emit(int count) {
    EmitAged(count, 0.f);
}

// New particles that were due earlier in the step start that much older (and farther along),
// so a frame's length does not change an effect's shape.
void ParticleSystem::EmitAged(int count, float age) {
    if (count <= 0) return;
    const Transform& t = transform();
    const glm::mat4& toWorld = t.localToWorldMatrix();
    const glm::quat rotation = t.rotation();
    // The absolute value keeps a mirrored object's speed and size factors positive.
    const glm::vec3 s = glm::abs(t.lossyScale());
    // Speed and size follow the object's scale, so a scaled-up effect is a bigger cloud.
    const float scale = std::max({s.x, s.y, s.z});
    const float coneAngle = glm::radians(std::clamp(shape.angle, 0.f, 90.f));
    const std::size_t cap = static_cast<std::size_t>(std::max(maxParticles, 0));
    const glm::vec3 gravity(0.f, -kGravity * gravityModifier, 0.f);
    // The cap is tested before each draw, so a full buffer drops the rest of the request and uses
    // no random numbers for it.
    for (int i = 0; i < count && m_particles.size() < cap; ++i) {
        glm::vec3 local(0.f), dir(0.f, 0.f, 1.f);
        switch (shape.type) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere:
                dir = RandomDirection();
                // Folding the lower half up onto +Z keeps the spread even.
                if (shape.type == ParticleShapeType::Hemisphere) dir.z = std::abs(dir.z);
                // Uniform inside the ball: the radius goes as the cube root.
                local = dir * (shape.radius * std::cbrt(Random::Value()));
                break;
            case ParticleShapeType::Cone: {
                // Drawing the cosine uniformly spreads directions evenly over the cone's solid
                // angle; at 60 degrees it lies between 0.5 and 1.
                const float cosTheta = Random::Range(std::cos(coneAngle), 1.f);
                const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
                const float phi = Random::Range(0.f, kTwoPi);
                dir = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
                // The square root makes the disc evenly filled: a draw of 0.25 lands at half the
                // radius, which encloses a quarter of the area.
                const float r = shape.radius * std::sqrt(Random::Value());
                const float psi = Random::Range(0.f, kTwoPi);
                local = {r * std::cos(psi), r * std::sin(psi), 0.f};
                break;
            }
            case ParticleShapeType::Ring: {
                const float phi = Random::Range(0.f, kTwoPi);
                dir = {std::cos(phi), 0.f, std::sin(phi)};
                local = dir * shape.radius;
                break;
            }
        }
        Particle p;
        p.position = glm::vec3(toWorld * glm::vec4(local, 1.f));
        // The direction is only rotated, so it stays unit length and the scale enters once,
        // through the speed; the position gets its scale from the matrix.
        p.velocity = (rotation * dir) * (startSpeed.Draw() * scale);
        p.size = startSize.Draw() * scale;
        p.color = startColor.Draw();
        p.startLifetime = startLifetime.Draw();
        p.remainingLifetime = p.startLifetime - age;
        if (p.remainingLifetime <= 0.f) continue;  // born and dead within the step
        // Velocity before position, the same order as in Step, here as one step of length age.
        p.velocity += gravity * age;
        p.position += p.velocity * age;
        m_particles.push_back(p);
    }
}

// Bursts whose time lies in [from, to) (or [from, to] with includeEnd), and the rate's share;
// `after` is the time the step still runs past `to`.
void ParticleSystem::EmitWindow(float from, float to, bool includeEnd, float after) {
    // A burst exactly at the end of a half-open window is left for the next window, which starts
    // there, so it fires once.
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && (b.time < to || (includeEnd && b.time <= to)))
            EmitAged(b.count, (to - b.time) + after);
    // The fraction carries over between frames: at 10 per second a 0.25 s window adds 2.5, so two
    // particles are emitted, aged 0.1875 and 0.0625 s, and 0.5 stays owed.
    m_rateDebt += std::max(rateOverTime, 0.f) * (to - from);
    const int whole = static_cast<int>(std::floor(m_rateDebt));
    m_rateDebt -= static_cast<float>(whole);
    // Spread evenly over the window.
    for (int k = 0; k < whole; ++k)
        EmitAged(1,
                 (to - from) * (static_cast<float>(whole - k) - 0.5f) / static_cast<float>(whole) +
                     after);
}

// ---------------------------------------------------------------------------------------------
// The step

void ParticleSystem::Step(float seconds) {
    const float dt = std::max(seconds, 0.f);
    const glm::vec3 gravity(0.f, -kGravity * gravityModifier, 0.f);
    // Survivors are packed to the front in their order; w never passes i, so no unread particle is
    // overwritten.
    std::size_t w = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.f) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        m_particles[w++] = p;
    }
    m_particles.resize(w);

    // Emission follows the movement above because new particles already carry their age; the other
    // order would move them twice.
    if (m_emitting) {
        const float cycle = std::max(duration, kMinCycle);
        float from = m_time, left = dt;
        for (int cycles = 0;; ++cycles) {
            const float room = cycle - from;
            // With a 5 s looping cycle at 4.9 s and a 0.25 s step, room is 0.1: the first pass
            // emits for 4.9 to 5 with 0.15 s still to run, the second for 0 to 0.15, where m_time
            // ends.
            if (left < room) {
                EmitWindow(from, from + left, false, 0.f);
                m_time = from + left;
                break;
            }
            // The end of the cycle is in this step; a burst right at the end fires now.
            left -= room;
            EmitWindow(from, cycle, true, left);
            if (!looping) {
                m_time = cycle;
                m_emitting = false;
                break;
            }
            from = 0.f;
            if (cycles == kMaxCyclesPerStep) left = std::fmod(left, cycle);
        }
    }

    if (m_playing && !m_emitting && m_particles.empty()) {
        // Cleared before the action so that it runs once for each Play. The action stays last
        // because it may disable or destroy this object.
        m_playing = false;
        switch (stopAction) {
            case ParticleStopAction::None:
                break;
            case ParticleStopAction::Disable:
                gameObject().SetActive(false);
                break;
            case ParticleStopAction::Destroy:
                scene().Destroy(&gameObject());
                break;
        }
    }
}

}  // namespace Engine
