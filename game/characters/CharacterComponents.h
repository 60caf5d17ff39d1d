#pragma once
// Registers the characters' component types under the names scene files use.
void RegisterCharacterComponents();
