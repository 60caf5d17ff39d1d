#pragma once
// Makes the demand side loadable from scene files (the AI manager, the waiting line, customers,
// workers, the characters manager) and lets StartAction(UseMachine, ...) attach its action.

void RegisterAIComponents();
