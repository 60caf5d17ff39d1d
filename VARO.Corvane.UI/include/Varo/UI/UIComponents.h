#pragma once
// Makes the UI framework's components loadable from scene files: "UIManager" and "UIView".
// Call once at start-up, before loading a scene.

namespace Varo::UI {

void RegisterUIComponents();

}  // namespace Varo::UI
