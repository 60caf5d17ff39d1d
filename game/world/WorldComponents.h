#pragma once
// Registers the world's component types under the names scene files use.
void RegisterWorldComponents();
