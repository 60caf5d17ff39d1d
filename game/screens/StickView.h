#pragma once
// The virtual stick drawn under the finger while it drags the player: a ring (the child "Base")
// where the stick's centre is, as wide as the stick's reach, and a knob ("Knob") at the finger's
// deflection. Shown only while a finger (or the mouse) is down during play; the keys and the
// gamepad, which hold the stick without a finger, show nothing.

#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/UIRect.h"

#include <glm/glm.hpp>

class StickView : public Engine::Component {
public:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool Shown() const;
    glm::vec2 KnobOffset() const { return m_value; }

private:
    void OnHoldMove(glm::vec2 value);
    void Hide();

    Engine::Handle<Engine::GameObject> m_base;
    Engine::Handle<Engine::GameObject> m_knob;
    Engine::Connection m_holdMove;
    glm::vec2 m_value{0.f};
};
