/*
 * Moves a virtual camera's transform after its targets and keeps the shared list of enabled
 * cameras. OnEnable lists the camera and snaps it into place, so it does not glide in from an old
 * position; UpdatePose then moves it with damping. Pose adds noise to a copy, so the shake never
 * feeds back into the transform.
 */
#include "Engine/VirtualCamera.h"

#include "Engine/CameraNoise.h"
#include "Engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void VirtualCamera::SetPriority(int priority) {
    // Setting the same priority again does not renew the activation order.
    if (priority != m_priority) m_activationOrder = ++s_activations;
    m_priority = priority;
}

void VirtualCamera::SetNoise(CameraNoise* noise) {
    m_noise = noise;
}

void VirtualCamera::Awake() {
    // CameraNoise::Awake sets the same link from its side, so it holds whichever of the two wakes
    // first.
    m_noise = gameObject().GetComponent<CameraNoise>();
}

void VirtualCamera::OnEnable() {
    m_activationOrder = ++s_activations;
    // Drop the handles of cameras that went away without a disable (a scene torn down).
    std::erase_if(s_active, [](const Handle<VirtualCamera>& h) { return !h; });
    s_active.push_back(this);
    SnapToTargets();
}

void VirtualCamera::OnDisable() {
    std::erase_if(s_active, [this](const Handle<VirtualCamera>& h) { return !h || h == this; });
}

glm::vec3 VirtualCamera::DesiredPosition() const {
    if (const GameObject* target = m_follow.Get())
        return target->transform().position() + m_followOffset;
    // Without a follow target the goal is the present position, so damping moves nothing.
    return transform().position();
}

void VirtualCamera::LookAtTarget() {
    const GameObject* target = m_lookAt.Get();
    if (!target) return;
    const glm::vec3 point = target->transform().position() + m_lookAtOffset;
    const glm::vec3 dir = point - transform().position();
    transform().SetRotation(LookRotation(dir, {0.f, 1.f, 0.f}, transform().rotation()));
}

void VirtualCamera::SnapToTargets() {
    // Position first: the look direction is measured from it.
    transform().SetPosition(DesiredPosition());
    LookAtTarget();
}

void VirtualCamera::UpdatePose(float seconds) {
    const glm::vec3 desired = DesiredPosition();
    if (m_damping <= 0.f) {
        transform().SetPosition(desired);
    } else {
        // Exponential approach: the same share of the gap goes per second at any frame rate.
        const float keep = std::exp(-std::max(0.f, seconds) / m_damping);
        // With damping 0.5 and a step of 0.5 s, keep is about 0.37 and a gap of 10 shrinks to 3.7;
        // two steps of 0.25 s give the same.
        const glm::vec3 current = transform().position();
        transform().SetPosition(desired + (current - desired) * keep);
    }
    LookAtTarget();
}

CameraPose VirtualCamera::Pose(float noiseTime) const {
    CameraPose pose{transform().position(), transform().rotation(), m_fov};
    if (const CameraNoise* noise = m_noise.Get(); noise && noise->isActiveAndEnabled())
        noise->Apply(pose, noiseTime);
    return pose;
}

}  // namespace Engine
