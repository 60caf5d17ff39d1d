#pragma once
// The game-flow component types scene files may name.

// Registers GameManager and RemoteConfigManager.
void RegisterFlowComponents();
