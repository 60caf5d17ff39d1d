#pragma once
// The player's character: walks while the finger holds the screen, in the direction of the
// input manager's virtual stick (stick x to world x, stick y to world z, whatever the camera),
// at its current walking speed, turning its body halfway towards the walk each frame.
// Controls come on with StartGame, when the game state becomes "game".

#include "Engine/Event.h"
#include "characters/Character.h"

#include <glm/glm.hpp>

namespace Varo::Inputs {
class InputManager;
}

class Player : public Character {
public:
    static constexpr float c_attractionRadius = 4.5f;  // pick-up radius once the game runs

    bool CanMove = false;  // hold moves walk the player only when true

    // Marks the character as the player.
    void Awake() override;
    // Switches the controls on, widens the attraction zone and lets the player move.
    void StartGame();

    void OnInputHoldStart(glm::vec2 position);
    // value: the stick deflection, each axis -1..1.
    void OnInputHoldMove(glm::vec2 value);
    // Plays "Idle" and stops the walking blend.
    void OnInputHoldStop(glm::vec2 value);

    bool ControlsEnabled() const;

    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        Character::Visit(v);
        v("CanMove", CanMove);
    }

private:
    // Subscribes to (or, with false, leaves) the input manager's hold events.
    void SetControlsEnabled(bool enabled);

    Engine::Handle<Varo::Inputs::InputManager> m_input;  // the one subscribed to, while it is
    Engine::Connections m_connections;                   // to the events this listens to
};
