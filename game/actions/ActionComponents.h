#pragma once
// Registers the stack and terraform actions: their component types, the kinds that
// Character::StartAction attaches, and their parameter assets.
void RegisterActionComponents();
