/*
 * Enters the UI component types in the component registry, pairing each class with the string name
 * it is registered under.
 */
#include "Engine/UIComponents.h"

#include "Engine/Button.h"
#include "Engine/Canvas.h"
#include "Engine/CanvasGroup.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/UIParticleRenderer.h"
#include "Engine/UIRect.h"

namespace Engine {

void RegisterUIComponents() {
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<UIRect>("UIRect");
    RegisterComponent<CanvasGroup>("CanvasGroup");
    RegisterComponent<Image>("Image");
    RegisterComponent<Label>("Label");
    RegisterComponent<Button>("Button");
    RegisterComponent<UIParticleRenderer>("UIParticleRenderer");
}

}  // namespace Engine
