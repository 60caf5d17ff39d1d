#pragma once
// An engine system that the scene drives at fixed phases of its frame (physics, input, tweens,
// navigation). The phases and the systems' places in them are named here, in one place:
//
//   1. FixedStep   zero or more fixed steps of game time: physics (and its trigger reports)
//   2. PreUpdate   before the components' Update: input, the UI's and the world's pointers
//   3. (the components' Start and Update, the sequences waiting a frame)
//   4. PostUpdate  navigation (agents copy the crowd's positions), tweens
//   5. (the components' LateUpdate, the sequences waiting for the frame's end)
//   6. EndOfFrame  the scripted stick, then the walk that steers it, the bot, the statistics
//
// Within a phase, systems run in the order of their slots (SystemSlot); systems of one slot
// run in the order they were added. The scene lists each system, once, under the phases whose
// hooks it overrides, so a phase calls only the systems it concerns.

#include <cstdint>

namespace Engine {

class Scene;

enum class FramePhase : std::uint8_t { FixedStep, PreUpdate, PostUpdate, EndOfFrame };

// A system's place among the others of its phases, first to last.
enum class SystemSlot : std::uint8_t {
    Physics,        // fixed steps
    Input,          // the input state advances a frame
    UIPointer,      // the UI's pointer events, from the advanced input
    WorldPointer,   // presses on objects of the world, where the UI took none
    Navigation,     // the crowd moves; agents copy its positions
    Tweens,         //
    ScriptedInput,  // the script's stick
    ScriptedSteer,  // the script's walk, which re-aims the stick after its own step
    Bot,            // the autoplay bot, which plays through the scripted input
    Statistics,     // the soak's statistics lines
    Unplaced,       // a system that names no slot: after the others
};

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual SystemSlot Placement() const { return SystemSlot::Unplaced; }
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
