#pragma once
// Marks one room of the world. Below it the room keeps its tiles under the child "Tiles" and
// its elements under the child "Elements"; its name, lower-cased, is the room name of every
// element below it.

#include "Engine/Component.h"

class Room : public Engine::Component {
public:
    template <class V>
    void Visit(V&) {}
};
