#pragma once
// Makes the core framework's components loadable from scene files, under the names the files
// use: "SaveManager", "StateManager", "BaseGameManager", "Pool", "Poolable", "FSMBehaviour".
// Call once at start-up, before loading a scene.

namespace Varo::Core {

void RegisterGameCoreComponents();

}  // namespace Varo::Core
