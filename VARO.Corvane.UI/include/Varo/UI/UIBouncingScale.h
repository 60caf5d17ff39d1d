#pragma once
// Makes a button or a badge pulse at a steady rhythm: a rest of m_idleTime seconds, then up to
// m_bounceAmplitude times its rest scale and back, m_bounceTime seconds in all, linear. On game
// time, so it halts while the time scale is 0. A button whose own interactable flag is off
// finishes the pulse it is in and then rests until it can be pressed again.

#include "Engine/Component.h"
#include "Engine/Sequence.h"

#include <glm/glm.hpp>

namespace Varo::UI {

class UIBouncingScale : public Engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const glm::vec3& StartScale() const { return m_startScale; }

    template <class V>
    void Visit(V& v) {
        v("m_bounceAmplitude", m_bounceAmplitude);
        v("m_bounceTime", m_bounceTime);
        v("m_idleTime", m_idleTime);
    }

private:
    Engine::Sequence Pulse();
    bool ShouldPulse() const;

    float m_bounceAmplitude = 1.1f;  // scale at the top of a pulse, times the rest scale
    float m_bounceTime = 0.5f;       // seconds of one pulse, up and down
    float m_idleTime = 0.5f;         // seconds of rest between pulses
    glm::vec3 m_startScale{1.f};     // the rest scale, taken at creation
};

}  // namespace Varo::UI
