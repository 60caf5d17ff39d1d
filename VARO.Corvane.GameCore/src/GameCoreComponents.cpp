/*
 * Binds framework component types to the name strings that scene files use for them; changing a
 * string here breaks the scene files that hold it, while renaming only the class leaves them
 * loadable.
 */
#include "Varo/Core/GameCoreComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Varo/Core/BaseGameManager.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Tools/FSM/FSMBehaviour.h"
#include "Varo/Tools/Pool/Pool.h"
#include "Varo/Tools/Pool/Poolable.h"

namespace Varo::Core {

void RegisterGameCoreComponents() {
    Engine::RegisterComponent<SaveManager>("SaveManager");
    Engine::RegisterComponent<StateManager>("StateManager");
    Engine::RegisterComponent<BaseGameManager>("BaseGameManager");
    Engine::RegisterComponent<Tools::Pool::Pool>("Pool");
    Engine::RegisterComponent<Tools::Pool::Poolable>("Poolable");
    Engine::RegisterComponent<Tools::FSM::FSMBehaviour>("FSMBehaviour");
}

}  // namespace Varo::Core
