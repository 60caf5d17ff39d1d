#pragma once
// What the game flow and the characters ask of the level. The world sits above both (its
// zones start the characters' actions, it reads the game manager's idle time and saves the
// characters' positions), so they reach it through this interface, implemented by the world
// component and found in the scene.

#include <glm/glm.hpp>

class IGameWorld {
public:
    virtual ~IGameWorld() = default;
    // Assembles the level from the scene and restores the save (once, at boot).
    virtual void CreateWold() = 0;
    // Writes the level's save and the characters' positions, then flushes the store.
    virtual void SaveWorld() = 0;
    // Where the player is placed.
    virtual glm::vec3 GetPlayerSpawn() const = 0;
};
