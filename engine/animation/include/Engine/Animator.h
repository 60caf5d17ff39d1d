#pragma once
// The animation-state component: layers of named states playing clips, float and bool
// parameters, and clip events delivered to the receivers on the same object.
//
// Its controller (AnimatorController.h) is loaded by name in Awake. Each Update advances every
// layer's current state by the frame's game time times `speed` (times the state's own speed).
// Events fire once each time a state's clip passes their time, loop after loop, also when one
// frame's step crosses the loop's end (every loop crossed fires); an event at time 0 fires when
// the state starts. Events come only from the current state of a layer whose weight is above 0;
// a receiver that changes the layer's state stops the rest of that layer's events this frame.
// The state is kept while the component is disabled or its object inactive.

#include "Engine/AnimatorController.h"
#include "Engine/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Animator : public Component {
public:
    // Stored fields.
    std::string controller;  // the controller asset, Resources/Animations/<controller>.json
    float speed = 1.f;       // multiplies the time of every layer

    template <class V>
    void Visit(V& v) {
        v("controller", controller);
        v("speed", speed);
    }

    void Awake() override;
    void Update() override;

    // Controller.
    // The controller named by the field loads in Awake, or at the first call before it.
    // Loads and switches to another controller (and names it in the field); layers restart in
    // their default states and parameters take their defaults. Logs an error and returns false
    // when it cannot be loaded; an empty name leaves the Animator without controller.
    bool SetController(const std::string& name);
    // Switches to an already built controller (none: no layers).
    void UseController(std::shared_ptr<const AnimatorController> built);
    const AnimatorController* GetController() const;
    // Every layer back in its default state and weight, every parameter at its default, as a
    // new copy starts; the controller stays loaded.
    void ResetState();

    // Layers.
    int layerCount() const;
    // Index of the layer of that name, or -1.
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    // Sets a layer's weight, clamped to 0..1.
    void SetLayerWeight(int layer, float weight);

    // States. `layer` -1 means the first layer that has the state.
    // Switches to a state at once. Without a normalized time, a state that is already playing
    // goes on; otherwise it starts at that time (0 the start, 1 the end of its clip). An
    // unknown state plays nothing and logs a warning.
    void Play(std::string_view state, int layer = -1,
              std::optional<float> normalizedTime = std::nullopt);
    // As Play, blending in the new state over `seconds` (see TransitionProgress).
    void CrossFade(std::string_view state, float seconds, int layer = -1,
                   std::optional<float> normalizedTime = std::nullopt);
    bool HasState(std::string_view state, int layer = -1) const;
    // Name of the layer's current state; empty when it has none.
    std::string_view CurrentStateName(int layer = 0) const;
    // Time into the current state's clip over its length; past 1 a looping clip counts its
    // loops in the whole part, a clip that does not loop stays at 1.
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Weight of the current state in a cross-fade, 0 to 1 (1 when none runs).
    float TransitionProgress(int layer = 0) const;
    // Name of the state that a running cross-fade blends out; empty when none runs.
    std::string_view PreviousStateName(int layer = 0) const;

    // Parameters. Unknown names (or a name of the other type) log a warning; reading one
    // gives 0 or false.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

private:
    struct LayerRuntime {
        int state = -1;
        double time = 0.0;           // seconds into the state's clip, loops added up
        bool startEventsDue = true;  // events at the start time are still to fire
        float weight = 1.f;
        int previousState = -1;  // the state a cross-fade blends out
        float fadeSeconds = 0.f;
        float fadeElapsed = 0.f;
        unsigned serial = 0;  // bumped on every state change
    };

    const AnimatorState* StateOf(int layer) const;
    const AnimationClip* ClipOf(const AnimatorState& state) const;
    int ResolveLayer(std::string_view state, int layer, int& stateIndex, const char* what) const;
    void Enter(int layer, int state, std::optional<float> normalizedTime, float fadeSeconds);
    void Advance(int layer, float seconds);
    void FireBetween(int layer, const AnimationClip& clip, double from, double to, bool inclusive);
    void Deliver(const AnimationEvent& event);
    void EnsureLoaded() const;
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<LayerRuntime> m_layers;
    std::vector<float> m_floats;
    std::vector<bool> m_bools;
    std::string m_loadedName;         // the `controller` value last loaded (or tried)
    unsigned m_controllerSerial = 0;  // bumped on every change of controller
};

}  // namespace Engine
