#pragma once
// Moves the limbs of a character's body from what its animation controller plays: breathing
// while idle, a walk cycle that turns into a run as the speed grows, the machines' run, punches
// and lifts in step with their clips (so the clip events land on the hit), and arms reaching
// back to hold the carried stack while the carrying pose is on.
//
// The body is a small articulated figure under the controller's object: pivots named "Torso",
// "Head", "ArmL", "ArmR", "LegL" and "LegR", each at its joint with its mesh below it. Missing
// parts are simply not moved, so a bare capsule body keeps working.

#include "Engine/Component.h"
#include "Engine/GameObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string_view>

namespace Engine {
class Animator;
}

class CharacterRig : public Engine::Component {
public:
    // What the body is doing, derived from the controller each frame.
    enum class Motion { Idle, Walk, Run, Punch, Lift };

    // The speed ("MoveSpeed", units per second) from which the walk becomes a run.
    static constexpr float c_runSpeed = 4.5f;
    // Below this speed the body stands.
    static constexpr float c_walkSpeed = 0.2f;

    Motion motion() const { return m_motion; }
    float carryWeight() const { return m_carry; }
    // The current limb angles, degrees about the joint's x axis (negative swings forward).
    float LegAngle(bool left) const { return m_legs[left ? 0 : 1]; }
    float ArmAngle(bool left) const { return m_arms[left ? 0 : 1]; }

    void Awake() override;
    void LateUpdate() override;

    // One step of `seconds`: reads the controller and poses the limbs.
    void Pose(float seconds);

    template <class V>
    void Visit(V& v) {
        v("strideDegrees", m_strideDegrees);
        v("cadence", m_cadence);
    }

private:
    enum Part { Torso, Head, ArmL, ArmR, LegL, LegR, PartCount };
    static constexpr std::array<std::string_view, PartCount> c_partNames{"Torso", "Head", "ArmL",
                                                                         "ArmR",  "LegL", "LegR"};

    // The motion for the base layer's state; speed gets the controller's "MoveSpeed".
    Motion ReadMotion(const Engine::Animator& animator, std::string_view state, float& speed) const;
    void Apply();

    Engine::Handle<Engine::Animator> m_animator;
    std::array<Engine::Handle<Engine::GameObject>, PartCount> m_parts;
    std::array<glm::vec3, PartCount> m_restPositions{};
    std::array<glm::quat, PartCount> m_restRotations{};

    Motion m_motion = Motion::Idle;
    float m_phase = 0.f;            // walk cycle, radians
    float m_breath = 0.f;           // seconds of idling
    float m_carry = 0.f;            // 0 to 1, eased towards the carrying pose's weight
    float m_strideDegrees = 32.f;   // leg swing at a walk; a run swings further
    float m_cadence = 1.1f;         // steps per unit of speed and second
    std::array<float, 2> m_legs{};  // left, right
    std::array<float, 2> m_arms{};
    float m_armSpread = 0.f;  // degrees about z, outwards
    float m_lean = 0.f;       // torso, degrees forward
    float m_twist = 0.f;      // torso, degrees about y
    float m_bob = 0.f;        // torso, units up
    float m_breathScale = 1.f;
};
