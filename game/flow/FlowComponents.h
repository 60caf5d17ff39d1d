#pragma once
// The game-flow component types scene files may name.

// Registers GameManager, RemoteConfigManager, AdManager and PerfAdapter.
void RegisterFlowComponents();
