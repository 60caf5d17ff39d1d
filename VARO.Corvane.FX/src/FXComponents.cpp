#include "Varo/FX/FXComponents.h"

#include "Engine/Serialization.h"
#include "Varo/FX/HapticManager.h"

namespace Varo::FX {

void RegisterFXComponents() {
    Engine::RegisterComponent<HapticManager>("HapticManager");
}

}  // namespace Varo::FX
