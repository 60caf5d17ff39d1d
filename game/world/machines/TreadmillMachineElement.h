#pragma once
// A treadmill: while a customer runs on it, the belt's texture (the child "Quad") scrolls at
// m_scrollingSpeed. Stopping keeps the offset, so the belt resumes where it stood.

#include "Engine/MeshRenderer.h"
#include "world/machines/MachineElement.h"

#include <glm/vec2.hpp>

class TreadmillMachineElement : public MachineElement {
public:
    void Init() override;
    void StartActivity() override;
    void StopActivity() override;
    void Update() override;

    bool IsScrolling() const { return m_isScrolling; }
    const glm::vec2& Offset() const { return m_offset; }
    Engine::MeshRenderer* Belt() const { return m_scrollingMaterial.Get(); }
    const char* TypeName() const override { return "TreadmillMachineElement"; }

    template <class V>
    void Visit(V& v) {
        MachineElement::Visit(v);
        v("m_scrollingSpeed", m_scrollingSpeed);
    }

private:
    glm::vec2 m_scrollingSpeed{0.f};  // texture units per second
    glm::vec2 m_offset{0.f};
    // The renderer of the child "Quad", whose texture is the belt.
    Engine::Handle<Engine::MeshRenderer> m_scrollingMaterial;
    bool m_isScrolling = false;
};
