/*
 * Adds speed times frame time to a texture offset while the activity flag is on, and hands the sum
 * to the belt's renderer in Update.
 */
#include "world/machines/TreadmillMachineElement.h"

#include "Engine/GameObject.h"
#include "Engine/Time.h"

void TreadmillMachineElement::Init() {
    MachineElement::Init();
    m_isScrolling = false;
    Engine::GameObject* quad = gameObject().FindChild("Quad");
    // Without the child the handle is empty, and Update then advances the offset without drawing
    // it.
    m_scrollingMaterial = quad ? quad->GetComponent<Engine::MeshRenderer>() : nullptr;
}

void TreadmillMachineElement::StartActivity() {
    m_isScrolling = true;
}

void TreadmillMachineElement::StopActivity() {
    m_isScrolling = false;
}

void TreadmillMachineElement::Update() {
    if (!m_isScrolling) return;
    m_offset += m_scrollingSpeed * Engine::Time::deltaTime();
    if (Engine::MeshRenderer* belt = m_scrollingMaterial.Get())
        belt->SetTextureOffset("_BaseMap", m_offset);
}
