#pragma once
// What the game flow asks of the characters: placing them once the world is built, and
// handing the player its controls when a game starts. Implemented by the characters manager,
// found in the scene (see IGameWorld.h for why the flow does not name it).

class IGameCharacters {
public:
    virtual ~IGameCharacters() = default;
    // Places the player at the world's spawn, re-hires the stored workers, restores positions.
    virtual void Init() = 0;
    // Gives the player its controls.
    virtual void StartGame() = 0;
    // Stores the player's and the workers' positions (the world's save calls it).
    virtual void SaveCharactersPosition() = 0;
};
