#pragma once
// Spins its object about its own up axis (pick-ups, markers).

#include "Engine/Component.h"

class AutoRotate : public Engine::Component {
public:
    void Update() override;

    float RotationSpeed() const { return m_rotationSpeed; }

    template <class V>
    void Visit(V& v) {
        v("m_rotationSpeed", m_rotationSpeed);
    }

private:
    float m_rotationSpeed = 10.f;  // degrees per second
};
