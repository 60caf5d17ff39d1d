#pragma once
// Sliding doors on a door frame: the leaves "Left" and "Right" slide apart while any character
// stands in the frame's trigger and back together when the last one has left.

#include "Engine/Collider.h"
#include "Engine/Object.h"

#include <glm/vec3.hpp>

class Doors : public Engine::Component {
public:
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // Characters inside the frame's trigger.
    int Inside() const { return m_inside; }
    bool IsOpen() const { return m_inside > 0; }

    template <class V>
    void Visit(V& v) {
        v("m_openAmplitude", m_openAmplitude);
        v("m_openTime", m_openTime);
    }

private:
    void Refresh();
    void SlideTo(Engine::GameObject* leaf, float localX);

    float m_openAmplitude = 3.f;  // local units each leaf slides
    float m_openTime = 1.f;       // seconds per slide
    Engine::Handle<Engine::GameObject> m_leftDoor;
    Engine::Handle<Engine::GameObject> m_rightDoor;
    glm::vec3 m_leftPosition{0.f};
    glm::vec3 m_rightPosition{0.f};
    int m_inside = 0;
};
