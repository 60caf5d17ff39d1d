#pragma once
// Implemented by components that listen to the clip events of an Animator on their own object:
//   class AnimationEventCatcher : public Engine::Component, public Engine::AnimationEventReceiver
// Every enabled receiver on the object gets every event; the function name tells them apart.

#include "Engine/AnimationEvent.h"

namespace Engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Called during the Animator's Update, once per event each time the clip passes its time.
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace Engine
