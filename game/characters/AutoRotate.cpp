/*
 * Each frame multiplies a small yaw onto the local rotation; at 10 degrees per second, 0.02 s adds
 * 0.2 degrees.
 */
#include "characters/AutoRotate.h"

#include "Engine/Time.h"
#include "Engine/Transform.h"

#include <glm/gtc/quaternion.hpp>

void AutoRotate::Update() {
    const float degrees = m_rotationSpeed * Engine::Time::deltaTime();
    Engine::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() *
                       glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)));
}
