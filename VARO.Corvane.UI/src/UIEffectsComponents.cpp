/*
 * Registers the safe area, bouncing scale and particle follow components by name, apart from the
 * manager and view, so either set can be registered alone.
 */
#include "Varo/UI/UIEffectsComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Varo/UI/SafeAreaRectTransform.h"
#include "Varo/UI/UIBouncingScale.h"
#include "Varo/UI/UIParticleTargetFollow.h"

namespace Varo::UI {

void RegisterUIEffectsComponents() {
    Engine::RegisterComponent<SafeAreaRectTransform>("SafeAreaRectTransform");
    Engine::RegisterComponent<UIBouncingScale>("UIBouncingScale");
    Engine::RegisterComponent<UIParticleTargetFollow>("UIParticleTargetFollow");
}

}  // namespace Varo::UI
