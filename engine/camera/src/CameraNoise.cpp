/*
 * Turns time into a shake on a camera pose. Awake hands the component to the VirtualCamera on its
 * object, whose Pose calls Apply; Apply adds a position and a rotation offset, both built from
 * Strands.
 */
#include "Engine/CameraNoise.h"

#include "Engine/GameObject.h"
#include "Engine/Transform.h"
#include "Engine/VirtualCamera.h"

#include <glm/gtc/quaternion.hpp>

namespace Engine {

void CameraNoise::Awake() {
    if (auto* cam = gameObject().GetComponent<VirtualCamera>()) cam->SetNoise(this);
}

glm::vec3 CameraNoise::Strands(float time, float seed) const {
    // Far-apart offsets along the noise keep the six strands unrelated.
    const float x = time * m_frequency * m_frequencyGain;
    return {PerlinNoise1D(x + seed), PerlinNoise1D(x + seed + 31.7f),
            PerlinNoise1D(x + seed + 67.3f)};
}

glm::vec3 CameraNoise::PositionOffset(float time) const {
    return Strands(time, 0.f) * m_positionAmplitude * m_amplitudeGain;
}

glm::vec3 CameraNoise::RotationOffset(float time) const {
    return Strands(time, 113.9f) * m_rotationAmplitude * m_amplitudeGain;
}

void CameraNoise::Apply(CameraPose& pose, float time) const {
    if (m_amplitudeGain == 0.f) return;
    // Position goes first because it needs the rotation before the shake is added to it.
    pose.position += pose.rotation * PositionOffset(time);
    pose.rotation = pose.rotation * EulerDegrees(RotationOffset(time));
}

}  // namespace Engine
