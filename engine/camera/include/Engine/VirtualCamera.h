#pragma once
// A camera pose the brain can show. It follows a target at an offset, looks at a target (or
// keeps its own rotation), and damps its moves; its own transform is its pose, so a virtual
// camera without targets is simply placed in the scene. The brain shows the active virtual
// camera with the highest priority.

#include "Engine/CameraPose.h"
#include "Engine/Component.h"
#include "Engine/GameObject.h"

#include <cstdint>
#include <vector>

namespace Engine {

class CameraNoise;

class VirtualCamera : public Component {
public:
    int priority() const { return m_priority; }
    // A change of priority counts as an activation for ties: among cameras of equal priority
    // the one raised or enabled last is live.
    void SetPriority(int priority);

    GameObject* follow() const { return m_follow.Get(); }
    void SetFollow(GameObject* target) { m_follow = target; }
    // World-space offset from the followed target to the camera.
    const glm::vec3& followOffset() const { return m_followOffset; }
    void SetFollowOffset(const glm::vec3& offset) { m_followOffset = offset; }
    GameObject* lookAt() const { return m_lookAt.Get(); }
    void SetLookAt(GameObject* target) { m_lookAt = target; }
    // Added to the look-at target's position: the point looked at.
    const glm::vec3& lookAtOffset() const { return m_lookAtOffset; }
    void SetLookAtOffset(const glm::vec3& offset) { m_lookAtOffset = offset; }
    // Seconds for the gap to the followed point to shrink to about a third; 0 follows rigidly.
    float damping() const { return m_damping; }
    void SetDamping(float seconds) { m_damping = seconds; }
    float fieldOfView() const { return m_fov; }
    void SetFieldOfView(float degrees) { m_fov = degrees; }
    // World units of view the camera keeps across the screen's narrow side at the followed
    // target's depth: when the offset would show less (a tall phone screen), the camera backs
    // off along it until it shows that much. 0 keeps the offset as it is.
    float minViewAcross() const { return m_minViewAcross; }
    void SetMinViewAcross(float units) { m_minViewAcross = units; }
    // Width over height of the screen shown (the brain sets it from its camera).
    float aspect() const { return m_aspect; }
    void SetAspect(float aspect) { m_aspect = aspect; }
    // The factor the follow offset is stretched by for minViewAcross (1 when it is not needed).
    float OffsetScale() const;

    // Moves the camera's transform towards its targets by `seconds` of damping. The brain calls
    // it every frame for every active virtual camera.
    void UpdatePose(float seconds);
    // Puts the camera where its targets say at once.
    void SnapToTargets();
    // The pose the brain shows: the transform, with the noise added when there is one.
    CameraPose Pose(float noiseTime) const;
    // The noise that shakes this camera; a CameraNoise on the same object sets itself here.
    void SetNoise(CameraNoise* noise);
    // Order of the last activation; larger is later.
    std::uint64_t activationOrder() const { return m_activationOrder; }

    // The virtual cameras enabled on active objects, of every scene, in no particular order;
    // a camera whose object has gone reads as none.
    static const std::vector<Handle<VirtualCamera>>& Active() { return s_active; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        v("priority", m_priority);
        v("follow", m_follow);
        v("followOffset", m_followOffset);
        v("lookAt", m_lookAt);
        v("lookAtOffset", m_lookAtOffset);
        v("damping", m_damping);
        v("fov", m_fov);
        v("minViewAcross", m_minViewAcross);
    }

private:
    glm::vec3 DesiredPosition() const;
    void LookAtTarget();

    int m_priority = 0;
    Handle<GameObject> m_follow;
    glm::vec3 m_followOffset{0.f, 10.f, -10.f};
    Handle<GameObject> m_lookAt;
    glm::vec3 m_lookAtOffset{0.f};
    float m_damping = 0.f;
    float m_fov = 50.f;
    float m_minViewAcross = 0.f;
    float m_aspect = 16.f / 9.f;
    Handle<CameraNoise> m_noise;
    std::uint64_t m_activationOrder = 0;

    inline static std::vector<Handle<VirtualCamera>> s_active;
    inline static std::uint64_t s_activations = 0;
};

}  // namespace Engine
