#pragma once
// An event placed at a time of an animation clip: a function name and optional arguments,
// delivered to the animated object's receivers (AnimationEventReceiver).

#include <string>
#include <string_view>

namespace Engine {

struct AnimationEvent {
    float time = 0.f;             // seconds from the start of the clip
    std::string functionName;     // what the clip asks for, e.g. "OnAnimationEvent"
    std::string stringParameter;  // optional arguments; empty or 0 when unused
    int intParameter = 0;
    float floatParameter = 0.f;

    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("function", functionName);
        v("string", stringParameter);
        v("int", intParameter);
        v("float", floatParameter);
    }
};

}  // namespace Engine
