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

float VirtualCamera::OffsetScale() const {
    if (m_minViewAcross <= 0.f || !m_follow) return 1.f;
    // The view across the narrow side at depth d is 2 d tan(fov / 2) times the narrow side's
    // share of the vertical: the depth the target needs.
    const float tanHalf = std::tan(glm::radians(std::clamp(m_fov, 1.f, 179.f)) * 0.5f);
    const float narrow = std::clamp(m_aspect, 1e-3f, 1.f);
    // A hair over, so that rounding never leaves the view short of it.
    const float needed = m_minViewAcross * 1.001f / (2.f * tanHalf * narrow);
    // The target's depth with the offset stretched by k; it grows with k.
    const glm::vec3 look = m_lookAt ? m_lookAtOffset : glm::vec3(0.f);
    const auto depth = [&](float k) {
        const glm::vec3 toLook = look - m_followOffset * k;
        const float length = glm::length(toLook);
        return length > 1e-5f ? glm::dot(-m_followOffset * k, toLook / length) : 0.f;
    };
    if (depth(1.f) >= needed) return 1.f;
    float lo = 1.f, hi = 2.f;
    while (depth(hi) < needed && hi < 64.f)
        hi *= 2.f;
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (lo + hi);
        (depth(mid) < needed ? lo : hi) = mid;
    }
    return hi;
}

glm::vec3 VirtualCamera::DesiredPosition() const {
    if (const GameObject* target = m_follow.Get())
        return target->transform().position() + m_followOffset * OffsetScale();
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
