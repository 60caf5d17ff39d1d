/*
 * Ties the three camera component types to the names that scene files use, so changing a string
 * breaks existing scenes.
 */
#include "Engine/CameraComponents.h"

#include "Engine/CameraBrain.h"
#include "Engine/CameraNoise.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/VirtualCamera.h"

namespace Engine {

void RegisterCameraComponents() {
    RegisterComponent<VirtualCamera>("VirtualCamera");
    RegisterComponent<CameraNoise>("CameraNoise");
    RegisterComponent<CameraBrain>("CameraBrain");
}

}  // namespace Engine
