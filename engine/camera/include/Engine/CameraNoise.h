#pragma once
// Shakes the virtual camera it sits on with smooth noise: each axis follows its own strand of
// gradient noise. The profile (amplitudes and base frequency) is set in the scene; the gains
// scale it at run time, so 0 amplitude gain means no shake at all.

#include "Engine/CameraPose.h"
#include "Engine/Component.h"

#include <glm/glm.hpp>

namespace Engine {

class CameraNoise : public Component {
public:
    float amplitudeGain() const { return m_amplitudeGain; }
    void SetAmplitudeGain(float gain) { m_amplitudeGain = gain; }
    float frequencyGain() const { return m_frequencyGain; }
    void SetFrequencyGain(float gain) { m_frequencyGain = gain; }

    // The offsets at `time` seconds: world units along the camera's own axes, and degrees.
    glm::vec3 PositionOffset(float time) const;
    glm::vec3 RotationOffset(float time) const;
    // Adds the offsets to a pose.
    void Apply(CameraPose& pose, float time) const;

    // Hands itself to the virtual camera on its object.
    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("m_amplitudeGain", m_amplitudeGain);
        v("m_frequencyGain", m_frequencyGain);
        v("positionAmplitude", m_positionAmplitude);
        v("rotationAmplitude", m_rotationAmplitude);
        v("frequency", m_frequency);
    }

private:
    glm::vec3 Strands(float time, float seed) const;

    float m_amplitudeGain = 0.f;
    float m_frequencyGain = 0.f;
    glm::vec3 m_positionAmplitude{0.3f, 0.3f, 0.1f};  // units
    glm::vec3 m_rotationAmplitude{0.6f, 0.6f, 0.3f};  // degrees
    float m_frequency = 8.f;                          // Hz at frequency gain 1
};

}  // namespace Engine
