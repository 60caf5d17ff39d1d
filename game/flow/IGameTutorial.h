#pragma once
// What the game manager asks of the tutorial: resuming it each time a game starts.
// Implemented by the tutorial manager, found in the scene (see IGameWorld.h for why the flow
// does not name it).

class IGameTutorial {
public:
    virtual ~IGameTutorial() = default;
    virtual void ResumeTutorial() = 0;
};
