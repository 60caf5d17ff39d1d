#pragma once
// Makes the render components loadable from scene files: "MeshRenderer", "Camera",
// "CameraFollow", "BlobShadow".

namespace Engine {

void RegisterRenderComponents();

}  // namespace Engine
