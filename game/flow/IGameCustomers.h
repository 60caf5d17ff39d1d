#pragma once
// What the game flow asks of the customer side: starting the customers once the world and the
// characters are in place. Implemented by the AI manager, found in the scene (see IGameWorld.h
// for why the flow does not name it).

class IGameCustomers {
public:
    virtual ~IGameCustomers() = default;
    // Takes the spawn point and the waiting line from the world and starts the spawning loop.
    virtual void Init() = 0;
};
