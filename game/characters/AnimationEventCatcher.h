#pragma once
// Forwards the clip events of the animation on its object ("OnAnimationEvent" with a string)
// to whoever listens, e.g. the use-machine action passing them on to its machine.

#include "Engine/AnimationEventReceiver.h"
#include "Engine/Component.h"
#include "Engine/Event.h"

#include <string>

class AnimationEventCatcher : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    Engine::Event<const std::string&> OnAnimationEventCatched;

    // Raises OnAnimationEventCatched(evt) when it has listeners.
    void OnAnimationEvent(const std::string& evt);
    // From the Animator: clip events calling "OnAnimationEvent" pass their string on.
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;
};
