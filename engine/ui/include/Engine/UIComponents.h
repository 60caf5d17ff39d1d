#pragma once
// Makes the UI component types loadable from scene files: "Canvas", "UIRect", "CanvasGroup",
// "Image", "Label", "Button",
// "UIParticleRenderer". Called once by the app (and tests) before loading.

namespace Engine {

void RegisterUIComponents();

}  // namespace Engine
