/*
 * Registers the inventory manager with the engine's component registry under the name
 * "InventoryManager".
 */
#include "Varo/Inventory/InventoryComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Varo/Inventory/InventoryManager.h"

namespace Varo::Inventory {

void RegisterInventoryComponents() {
    Engine::RegisterComponent<InventoryManager>("InventoryManager");
}

}  // namespace Varo::Inventory
