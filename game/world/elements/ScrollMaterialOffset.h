#pragma once
// Scrolls the texture of its object's renderer: the offset of the texture property m_channel
// grows by m_scrollSpeed every second, from (0, 0) on the first frame.

#include "Engine/MeshRenderer.h"
#include "Engine/Object.h"

#include <glm/vec2.hpp>

#include <string>

class ScrollMaterialOffset : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    const glm::vec2& Offset() const { return m_offset; }

    template <class V>
    void Visit(V& v) {
        v("m_scrollSpeed", m_scrollSpeed);
        v("m_channel", m_channel);
    }

private:
    glm::vec2 m_scrollSpeed{0.f};  // texture units per second
    std::string m_channel = "_BaseMap";
    Engine::Handle<Engine::MeshRenderer> m_material;
    glm::vec2 m_offset{0.f};
};
