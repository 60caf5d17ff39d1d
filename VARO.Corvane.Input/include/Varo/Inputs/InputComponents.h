#pragma once
// Makes the input framework's components loadable from scene files, under the names the files
// use: "InputManager". Call once at start-up, before loading a scene.

namespace Varo::Inputs {

void RegisterInputComponents();

}  // namespace Varo::Inputs
