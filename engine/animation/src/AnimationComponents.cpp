/*
 * Makes the Animator component available to the component registry as "Animator".
 */
#include "Engine/AnimationComponents.h"

#include "Engine/Animator.h"
#include "Engine/ComponentRegistry.h"

namespace Engine {

void RegisterAnimationComponents() {
    RegisterComponent<Animator>("Animator");
}

}  // namespace Engine
