#pragma once
// The renderer's settings that the game may change while it runs. The renderer reads the first
// enabled one of the scene each frame; without one it draws at native resolution. The scale
// caps Renderer::SetRenderScale's (the smaller is drawn), and the renderer draws no less than
// half the native resolution.

#include "Engine/Component.h"

namespace Engine {

class Scene;

class RenderPipelineSettings : public Component {
public:
    // Share of the native resolution the 3D scene is drawn at (1 is native); the interface is
    // always drawn at native resolution. Kept within [c_minRenderScale, 1].
    float renderScale() const { return m_renderScale; }
    void SetRenderScale(float scale);

    static constexpr float c_minRenderScale = 0.25f;

    // The settings on the scene's first active object that has some, when enabled; or none.
    static RenderPipelineSettings* Find(const Scene& scene);

    template <class V>
    void Visit(V& v) {
        v("renderScale", m_renderScale);
    }

private:
    float m_renderScale = 1.f;
};

}  // namespace Engine
