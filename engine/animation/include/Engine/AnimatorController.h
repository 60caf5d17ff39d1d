#pragma once
// The states, clips and parameters an Animator plays, read from a JSON data asset,
// Resources/Animations/<Name>.json:
//
//   { "floatParameters": [ { "name": "MoveSpeed", "default": 0 } ],
//     "boolParameters":  [ { "name": "isRunning", "default": false } ],
//     "clips": [ { "name": "Idle", "length": 1.5, "loop": true },
//                { "name": "Punch", "length": 0.8, "loop": true,
//                  "events": [ { "time": 0.4, "function": "OnAnimationEvent", "string": "hit" } ] }
//                  ],
//     "layers": [ { "name": "Base", "weight": 1, "defaultState": "Idle",
//                   "states": [ { "name": "Idle", "clip": "Idle" },
//                               { "name": "Box", "clip": "Punch", "speed": 1.2 },
//                               { "name": "Walk", "clip": "Idle", "speedParameter": "MoveSpeed" } ]
//                               },
//                 { "name": "Top", "weight": 0, "defaultState": "Empty",
//                   "states": [ { "name": "Empty" }, { "name": "Carry", "clip": "Idle" } ] } ] }
//
// A state without a clip plays nothing (an empty upper-layer state). A state's time runs at
// the Animator's speed times its own `speed`, times the float parameter `speedParameter` when
// it names one. A layer without `defaultState` starts in its first state.

#include "Engine/AnimationEvent.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AnimationClip {
    std::string name;
    float length = 1.f;  // seconds, above 0
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time once loaded

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("events", events);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  // empty: plays nothing
    float speed = 1.f;
    std::string speedParameter;  // a float parameter multiplying the speed; empty for none

    // Resolved on load.
    int clipIndex = -1;
    int speedParameterIndex = -1;

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
        v("speedParameter", speedParameter);
    }
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.f;  // 0 to 1; a layer at 0 fires no events
    std::string defaultState;
    std::vector<AnimatorState> states;

    int defaultStateIndex = -1;  // resolved on load; -1 for a layer without states

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("weight", weight);
        v("defaultState", defaultState);
        v("states", states);
    }
};

struct AnimatorFloatParameter {
    std::string name;
    float value = 0.f;
    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("default", value);
    }
};

struct AnimatorBoolParameter {
    std::string name;
    bool value = false;
    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("default", value);
    }
};

class AnimatorController {
public:
    std::vector<AnimatorFloatParameter> floatParameters;
    std::vector<AnimatorBoolParameter> boolParameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;

    template <class V>
    void Visit(V& v) {
        v("floatParameters", floatParameters);
        v("boolParameters", boolParameters);
        v("clips", clips);
        v("layers", layers);
    }

    // Builds a controller from a parsed asset, checking names, lengths and event times; throws
    // LoadError naming `file` and the path inside it.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json,
                                                              const std::string& file);
    // Loads Resources/Animations/<name>.json; none when the asset is missing. Throws LoadError
    // for a malformed one. A controller is built once per name and shared by every animator
    // that plays it (it is read-only), until the resources' cache is cleared; so a frame's
    // animators read one copy of the states, clips and names, not one each.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);

    // Index of a state in a layer, or -1.
    int FindState(int layer, std::string_view state) const;
    int FindFloatParameter(std::string_view name) const;
    int FindBoolParameter(std::string_view name) const;
};

}  // namespace Engine
