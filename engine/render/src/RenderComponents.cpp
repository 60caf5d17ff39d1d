/*
 * Ties the render component classes to text names in the component registry. The names are plain
 * strings, so renaming a class does not change the name it is registered under.
 */
#include "Engine/RenderComponents.h"

#include "Engine/BlobShadow.h"
#include "Engine/Camera.h"
#include "Engine/CameraFollow.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/MeshRenderer.h"
#include "Engine/RenderPipelineSettings.h"

namespace Engine {

void RegisterRenderComponents() {
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<CameraFollow>("CameraFollow");
    RegisterComponent<BlobShadow>("BlobShadow");
    RegisterComponent<RenderPipelineSettings>("RenderPipelineSettings");
}

}  // namespace Engine
