#pragma once
// Marks where customers appear; the world copies its position at assembly.

#include "Engine/Component.h"

class CustomerSpawn : public Engine::Component {
public:
    template <class V>
    void Visit(V&) {}
};
