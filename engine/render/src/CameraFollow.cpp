/*
 * Keeps the object it sits on at m_distance behind a target's offset look point, turned by pitch
 * and yaw alone. LateUpdate passes the frame time to Follow, which eases the position but sets the
 * rotation at once; Snap jumps straight there. Both leave the transform alone when the target is
 * null.
 */
#include "Engine/CameraFollow.h"

#include "Engine/Time.h"
#include "Engine/Transform.h"

#include <cmath>

namespace Engine {

glm::quat CameraFollow::ViewRotation() const {
    return EulerDegrees({m_pitch, m_yaw, 0.f});
}

glm::vec3 CameraFollow::DesiredPosition(const glm::vec3& lookPoint) const {
    const glm::vec3 forward = ViewRotation() * glm::vec3(0.f, 0.f, 1.f);
    return lookPoint - forward * m_distance;
}

void CameraFollow::Snap() {
    GameObject* target = m_target.Get();
    if (!target) return;
    transform().SetRotation(ViewRotation());
    transform().SetPosition(DesiredPosition(target->transform().position() + m_offset));
}

void CameraFollow::Follow(float seconds) {
    GameObject* target = m_target.Get();
    if (!target) return;
    transform().SetRotation(ViewRotation());
    const glm::vec3 desired = DesiredPosition(target->transform().position() + m_offset);
    if (m_smoothing <= 0.f) {
        transform().SetPosition(desired);
        return;
    }
    // Exponential approach: the same share of the gap goes per second at any frame rate.
    const float keep = std::exp(-std::max(0.f, seconds) / m_smoothing);
    // One m_smoothing of elapsed seconds leaves exp(-1), about 37%, of the gap.
    const glm::vec3 current = transform().position();
    transform().SetPosition(desired + (current - desired) * keep);
}

void CameraFollow::LateUpdate() {
    Follow(Time::deltaTime());
}

}  // namespace Engine
