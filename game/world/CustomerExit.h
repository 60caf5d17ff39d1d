#pragma once
// Marks where leaving customers walk to; the world copies its position at assembly.

#include "Engine/Component.h"

class CustomerExit : public Engine::Component {
public:
    template <class V>
    void Visit(V&) {}
};
