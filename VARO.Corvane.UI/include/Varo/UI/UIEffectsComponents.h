#pragma once
// Makes the UI effects loadable from scene files: "SafeAreaRectTransform", "UIBouncingScale",
// "UIParticleTargetFollow".

namespace Varo::UI {

void RegisterUIEffectsComponents();

}  // namespace Varo::UI
