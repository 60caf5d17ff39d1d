#pragma once
// The direction arrow over the player: points from the player to a target (the tutorial's next
// goal) while the target is more than 5 units away. Other characters never show it.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"

class Character;

class ArrowIndicator : public Engine::Component {
public:
    static constexpr float c_showDistance = 5.f;  // world units

    // Finds the child "3DArrow" and the character above; hides the whole indicator unless that
    // character is the player.
    void Init();
    // Points at target and shows the indicator.
    void SetTarget(Engine::GameObject* target);
    // Hides the indicator.
    void Hide();
    // While held, the arrow's model stays hidden though the indicator keeps its target: the
    // guide to the next goal holds it while that goal is not the tutorial's.
    void SetHeld(bool held) { m_held = held; }
    bool Held() const { return m_held; }

    void Update() override;

    Engine::GameObject* Target() const { return m_target.Get(); }
    Engine::GameObject* Model() const { return m_model.Get(); }

private:
    Engine::Handle<Character> m_character;
    Engine::Handle<Engine::GameObject> m_target;
    Engine::Handle<Engine::GameObject> m_model;
    bool m_held = false;
};
