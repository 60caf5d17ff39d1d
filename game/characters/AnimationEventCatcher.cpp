/*
 * Filters clip events by function name and relays the string of matching ones to the listeners, if
 * there are any.
 */
#include "characters/AnimationEventCatcher.h"

void AnimationEventCatcher::OnAnimationEvent(const std::string& evt) {
    if (OnAnimationEventCatched.HasListeners()) OnAnimationEventCatched.Raise(evt);
}

void AnimationEventCatcher::OnAnimationEvent(const Engine::AnimationEvent& event) {
    if (event.functionName == "OnAnimationEvent") OnAnimationEvent(event.stringParameter);
}
