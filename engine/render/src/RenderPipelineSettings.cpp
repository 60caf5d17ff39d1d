#include "Engine/RenderPipelineSettings.h"

#include "Engine/Scene.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void RenderPipelineSettings::SetRenderScale(float scale) {
    if (!std::isfinite(scale)) return;
    m_renderScale = std::clamp(scale, c_minRenderScale, 1.f);
}

RenderPipelineSettings* RenderPipelineSettings::Find(const Scene& scene) {
    // The first one on an active object; a walk of the tree that allocates nothing.
    RenderPipelineSettings* s = scene.FindObjectOfType<RenderPipelineSettings>();
    return s && s->enabled() ? s : nullptr;
}

}  // namespace Engine
