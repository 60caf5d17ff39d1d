#pragma once
// Makes the inventory's components loadable from scene files, under the names the files use:
// "InventoryManager". Call once at start-up, before loading a scene.

namespace Varo::Inventory {

void RegisterInventoryComponents();

}  // namespace Varo::Inventory
