#pragma once
// Makes the screens' component types loadable from scene files, under their class names.

void RegisterScreenComponents();
