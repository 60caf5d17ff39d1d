#pragma once
// An engine system that the scene drives at fixed points of its frame (physics, input,
// tweens, navigation). Systems are called in the order they were added.

namespace Engine {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One fixed step of game time (physics); zero or more per frame, before input.
    virtual void OnFixedStep(float /*stepSeconds*/) {}
    // Before the frame's Update: input.
    virtual void OnPreUpdate() {}
    // After Update and the sequence step: tweens, agents.
    virtual void OnPostUpdate() {}
    // After LateUpdate and the end-of-frame waits, before destruction is flushed.
    virtual void OnEndOfFrame() {}
};

}  // namespace Engine
