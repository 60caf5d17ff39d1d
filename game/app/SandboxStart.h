#pragma once
// Starts a scene that is played without the world's assembly and the characters manager
// (test scenes, sandboxes): on its first frame it builds the navigation mesh, initialises
// every character of the scene and starts the player's game. The real game leaves these steps
// to the boot sequence.

#include "Engine/Component.h"

class SandboxStart : public Engine::Component {
public:
    void Start() override;

    template <class V>
    void Visit(V& v) {
        v("m_buildNavMesh", m_buildNavMesh);
        v("m_startPlayer", m_startPlayer);
    }

private:
    bool m_buildNavMesh = true;
    bool m_startPlayer = true;  // switch the player's controls on
};
