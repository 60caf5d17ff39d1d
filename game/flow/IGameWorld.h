#pragma once
// What the game flow asks of the level. The world and the characters sit above the flow (they
// report to the game manager and read its session and remote values), so the flow reaches them
// through this interface, implemented by the world component and found in the scene.

class IGameWorld {
public:
    virtual ~IGameWorld() = default;
    // Assembles the level from the scene and restores the save (once, at boot).
    virtual void CreateWold() = 0;
    // Writes the level's save and the characters' positions, then flushes the store.
    virtual void SaveWorld() = 0;
};
