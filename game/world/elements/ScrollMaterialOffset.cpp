/*
 * Adds speed times frame time to an offset that is never wrapped and hands it to the renderer
 * found in Start, if there is one.
 */
#include "world/elements/ScrollMaterialOffset.h"

#include "Engine/GameObject.h"
#include "Engine/Time.h"

void ScrollMaterialOffset::Start() {
    m_offset = glm::vec2(0.f);
    m_material = GetComponent<Engine::MeshRenderer>();
}

void ScrollMaterialOffset::Update() {
    m_offset += m_scrollSpeed * Engine::Time::deltaTime();
    if (Engine::MeshRenderer* material = m_material.Get())
        material->SetTextureOffset(m_channel, m_offset);
}
