#pragma once

namespace Engine {

// Registers VirtualCamera, CameraNoise and CameraBrain for scene files.
void RegisterCameraComponents();

}  // namespace Engine
