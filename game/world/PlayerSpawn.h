#pragma once
// Marks where the player is placed; the world copies its position at assembly.

#include "Engine/Component.h"

class PlayerSpawn : public Engine::Component {
public:
    template <class V>
    void Visit(V&) {}
};
