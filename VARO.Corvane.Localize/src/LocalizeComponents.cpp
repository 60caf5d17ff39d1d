/*
 * Registers the static text localizer with the engine's component registry under the name
 * "TextStaticLocalizer".
 */
#include "Corvane/Localize/LocalizeComponents.h"

#include "Corvane/Localize/TextStaticLocalizer.h"
#include "Engine/ComponentRegistry.h"

namespace Corvane::Localize {

void RegisterLocalizeComponents() {
    Engine::RegisterComponent<TextStaticLocalizer>("TextStaticLocalizer");
}

}  // namespace Corvane::Localize
