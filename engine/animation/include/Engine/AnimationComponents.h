#pragma once
// Makes the animation module's components loadable from scene files: "Animator".

namespace Engine {

void RegisterAnimationComponents();

}  // namespace Engine
