/*
 * Poses a body made of separate parts by calculation, using the animator only as a source of
 * state, clip time, speed and layer weight. Awake stores the rest pose; then every LateUpdate
 * picks a motion, computes joint angles for it, blends in the carrying arms and writes the result
 * on top of the rest pose. Phase, breath and carry amount persist between frames, while the other
 * pose values are rebuilt each time.
 */
#include "characters/CharacterRig.h"

#include "Engine/Animator.h"
#include "Engine/Time.h"
#include "Engine/Transform.h"
#include "characters/CharacterAnimator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTau = 6.2831853f;

// A smooth bump that peaks at 1 when t is at `centre` and fades over about `width`.
float Bump(float t, float centre, float width) {
    // One width from the centre the value is about 0.37, and two widths away about 0.02.
    const float d = (t - centre) / width;
    return std::exp(-d * d);
}

// Where the clips of the machines put their events: the punch lands at 0.3 s of 0.8 s, the lift
// tops out at 0.8 s of 1.6 s.
constexpr float kPunchHit = 0.375f;
constexpr float kLiftTop = 0.5f;

}  // namespace

// Must run while the parts still stand in their rest pose, since Apply builds on these values. A
// part that is not found is skipped later.
void CharacterRig::Awake() {
    m_animator = gameObject().GetComponent<Engine::Animator>();
    for (int i = 0; i < PartCount; ++i) {
        Engine::GameObject* part = gameObject().FindChild(c_partNames[i]);
        m_parts[i] = part;
        if (part) {
            m_restPositions[i] = part->transform().localPosition();
            m_restRotations[i] = part->transform().localRotation();
        }
    }
}

CharacterRig::Motion CharacterRig::ReadMotion(const Engine::Animator& animator,
                                              std::string_view state, float& speed) const {
    // Filled in even when the state name decides the motion. Names win over speed: in "Lift" a
    // speed of 10 still gives Lift.
    speed = animator.HasParameter("MoveSpeed") ? animator.GetFloat("MoveSpeed") : 0.f;
    if (state == "Punch" || state == "Box" || state == "Boxing") return Motion::Punch;
    if (state == "Lift") return Motion::Lift;
    if (state == "Run") return Motion::Run;
    if (speed >= c_runSpeed) return Motion::Run;
    if (speed >= c_walkSpeed) return Motion::Walk;
    return Motion::Idle;
}

void CharacterRig::Pose(float seconds) {
    const Engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    float speed = 0.f;
    const std::string_view state = animator->CurrentStateName(CharacterAnimator::c_baseLayer);
    m_motion = ReadMotion(*animator, state, speed);
    const float normalized = animator->NormalizedTime(CharacterAnimator::c_baseLayer);
    // Keeps the position within the current loop: 2.25 becomes 0.25.
    const float clip = normalized - std::floor(normalized);
    const float carryTarget = animator->GetLayerWeight(CharacterAnimator::c_topLayer);
    // Closes part of the gap each frame: at 0.02 s it is 20 percent, so from 0 towards 1 it goes
    // 0.2, then 0.36. The cap prevents overshoot in frames longer than 0.1 s.
    m_carry += (carryTarget - m_carry) * std::min(1.f, seconds * 10.f);

    // Start from neutral, so that nothing from the previous motion remains in values the new one
    // does not set.
    m_legs = {0.f, 0.f};
    m_arms = {0.f, 0.f};
    m_armSpread = 4.f;
    m_lean = m_twist = m_bob = 0.f;
    m_breathScale = 1.f;

    switch (m_motion) {
        case Motion::Idle: {
            m_breath += seconds;
            // One breath takes 2.4 s; at 0.6 s the sine is 1 and the torso scale 1.02.
            const float b = std::sin(m_breath * kTau / 2.4f);
            m_breathScale = 1.f + 0.02f * b;
            m_arms = {2.f * b, 2.f * b};
            m_armSpread = 5.f + 1.5f * b;
            break;
        }
        case Motion::Walk:
        case Motion::Run: {
            // The machine's run (speed 10) and a fast walk share the run's form.
            const float pace = m_motion == Motion::Run ? std::max(speed, c_runSpeed) : speed;
            const bool running = m_motion == Motion::Run;
            // Otherwise the phase advances with the speed: when pace times cadence is 2, one full
            // cycle of two steps takes a second. The phase is accumulated, so a change of speed
            // does not make the legs jump.
            if (state == "Run")
                m_phase = clip * kTau;  // in step with the clip's footfall events
            else
                m_phase = std::fmod(m_phase + seconds * pace * m_cadence * kTau / 2.f, kTau);
            const float swing = std::sin(m_phase);
            const float stride = running ? m_strideDegrees * 1.5f : m_strideDegrees;
            // Each arm swings against the leg on its own side, at 80 percent of the leg's angle.
            m_legs = {-stride * swing, stride * swing};
            m_arms = {stride * 0.8f * swing, -stride * 0.8f * swing};
            m_lean = running ? 12.f : 4.f;
            // Highest as the legs pass each other (sine 0), which happens twice per cycle.
            m_bob = (running ? 0.07f : 0.035f) * std::abs(std::cos(m_phase));
            break;
        }
        case Motion::Punch: {
            // Right and left jab in turn; the right one lands on the clip's hit.
            const float right = Bump(clip, kPunchHit, 0.1f);
            // The left jab peaks at 0.875. The second bump, centred at -0.125, carries its tail
            // over the loop: both ends of the clip give about 0.21, so the arm does not snap.
            const float left =
                Bump(clip, kPunchHit + 0.5f, 0.1f) + Bump(clip, kPunchHit - 0.5f, 0.1f);
            m_arms = {-55.f - 40.f * left, -55.f - 40.f * right};
            m_armSpread = 12.f;
            m_twist = 18.f * (left - right);
            m_legs = {-10.f, 8.f};
            m_lean = 6.f;
            break;
        }
        case Motion::Lift: {
            // Arms from the shoulders to straight up, topping out on the clip's lift.
            const float up = Bump(clip, kLiftTop, 0.22f);
            // The arms go from about -95 degrees at the ends of the clip to -170 at its middle.
            m_arms = {-95.f - 75.f * up, -95.f - 75.f * up};
            m_armSpread = 14.f - 8.f * up;
            m_legs = {-6.f, -6.f};
            m_bob = -0.05f * (1.f - up);
            break;
        }
    }
    // Carrying: the arms reach back and up to hold the stack on the back.
    if (m_carry > 0.001f && m_motion != Motion::Punch && m_motion != Motion::Lift) {
        // A quarter of the swing survives under full carry: an arm at 20 degrees ends at 60, and
        // at half carry at 40.
        for (float& arm : m_arms)
            arm = arm * (1.f - m_carry) + (55.f + 0.25f * arm) * m_carry;
        m_armSpread = m_armSpread * (1.f - m_carry) + 18.f * m_carry;
    }
    Apply();
}

// Offsets are applied to the stored rest pose, not to the current one, so they cannot add up over
// frames. The legs get no bob and keep their rest height.
void CharacterRig::Apply() {
    auto set = [this](Part part, const glm::vec3& euler, const glm::vec3& move = glm::vec3(0.f)) {
        Engine::GameObject* go = m_parts[part].Get();
        if (!go) return;
        go->transform().SetLocalRotation(m_restRotations[part] * Engine::EulerDegrees(euler));
        go->transform().SetLocalPosition(m_restPositions[part] + move);
    };
    set(Torso, {m_lean, m_twist, 0.f}, {0.f, m_bob, 0.f});
    // The scale is set outright, without reference to a rest scale, and only the height breathes.
    if (Engine::GameObject* torso = m_parts[Torso].Get())
        torso->transform().SetLocalScale({1.f, m_breathScale, 1.f});
    set(Head, {-m_lean * 0.5f, m_twist * 0.5f, 0.f}, {0.f, m_bob, 0.f});
    set(ArmL, {m_arms[0], 0.f, -m_armSpread}, {0.f, m_bob, 0.f});
    set(ArmR, {m_arms[1], 0.f, m_armSpread}, {0.f, m_bob, 0.f});
    set(LegL, {m_legs[0], 0.f, 0.f});
    set(LegR, {m_legs[1], 0.f, 0.f});
}

void CharacterRig::LateUpdate() {
    Pose(Engine::Time::deltaTime());
}
