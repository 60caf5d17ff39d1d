#pragma once
// Keeps the camera behind a target, looking down at it at `pitch` degrees from `distance`
// away, and follows it smoothly: the gap to where the camera should be closes by the same
// share per second whatever the frame rate. It moves its own object: put it on the camera.

#include "Engine/Component.h"
#include "Engine/GameObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class CameraFollow : public Component {
public:
    GameObject* target() const { return m_target.Get(); }
    void SetTarget(GameObject* target) { m_target = target; }
    float distance() const { return m_distance; }
    void SetDistance(float d) { m_distance = d; }
    float pitch() const { return m_pitch; }  // degrees down from the horizon
    void SetPitch(float degrees) { m_pitch = degrees; }
    float yaw() const { return m_yaw; }  // degrees about y; 0 looks along +z
    void SetYaw(float degrees) { m_yaw = degrees; }
    // Seconds for the gap to shrink to about a third (1/e); 0 follows rigidly.
    float smoothing() const { return m_smoothing; }
    void SetSmoothing(float seconds) { m_smoothing = seconds; }
    // Added to the target's position: the point looked at.
    const glm::vec3& offset() const { return m_offset; }
    void SetOffset(const glm::vec3& offset) { m_offset = offset; }

    // The camera's rotation, and its place for a point looked at.
    glm::quat ViewRotation() const;
    glm::vec3 DesiredPosition(const glm::vec3& lookPoint) const;
    // Puts the camera where it should be at once (on Start, after a teleport).
    void Snap();
    // One smoothing step of `seconds` towards the target; LateUpdate runs it with the frame
    // time.
    void Follow(float seconds);

    void Start() override { Snap(); }
    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("target", m_target);
        v("distance", m_distance);
        v("pitch", m_pitch);
        v("yaw", m_yaw);
        v("smoothing", m_smoothing);
        v("offset", m_offset);
    }

private:
    Handle<GameObject> m_target;
    float m_distance = 18.f;
    float m_pitch = 50.f;
    float m_yaw = 0.f;
    float m_smoothing = 0.15f;
    glm::vec3 m_offset{0.f, 1.f, 0.f};
};

}  // namespace Engine
