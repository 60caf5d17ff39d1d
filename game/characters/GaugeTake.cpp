/*
 * Finds the fill image once in Init and reuses its handle for later fill changes, which do nothing
 * when the image is missing.
 */
#include "characters/GaugeTake.h"

#include "Engine/GameObject.h"
#include "Engine/Image.h"

Engine::Image* GaugeTake::Progress() const {
    return m_progress.Get();
}

void GaugeTake::Init() {
    Engine::GameObject* fill = gameObject().FindChild("BgGauge/Gauge");
    m_progress = fill ? fill->GetComponent<Engine::Image>() : nullptr;
    // Needs the handle set just above.
    SetProgress(0.f);
    Hide();
}

void GaugeTake::Show() {
    gameObject().SetActive(true);
}

void GaugeTake::Hide() {
    gameObject().SetActive(false);
}

void GaugeTake::SetProgress(float value) {
    if (Engine::Image* image = m_progress.Get()) image->SetFillAmount(value);
}
