#include "TreadmillMachineElement.h"

#include "Engine/Time.h"

void TreadmillMachineElement::Init() {
    MachineElement::Init();
    m_isScrolling = false;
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
}
