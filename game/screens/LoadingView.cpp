/*
 * Runs a loading screen whose close can be put off. Close before OpenComplete only records the
 * request; OpenComplete hides the veil and sets m_openCompleted, and the next Update then calls
 * Close again, which goes through and ends the dots sequence.
 */
#include "screens/LoadingView.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/GameObject.h"
#include "Engine/Time.h"

void BlackVeil::Awake() {
    if (auto* group = GetComponent<Engine::CanvasGroup>()) group->SetAlpha(1.f);
}

namespace Varo::UI {

void LoadingView::Initialize() {
    UIView::Initialize();
    m_loading = gameObject().GetComponentInChildren<Engine::Label>(true);
}

void LoadingView::Open(const ViewParameters& parameters) {
    m_openCompleted = false;
    m_closeRequested = false;
    UIView::Open(parameters);
    // Stopped first so that a reopening does not leave two dot loops writing to the same label.
    StopSequence(c_dotsSequence);
    StartSequence(c_dotsSequence, Dots());
}

void LoadingView::Close() {
    if (!m_openCompleted) {
        m_closeRequested = true;
        return;
    }
    m_closeRequested = false;
    UIView::Close();
    StopSequence(c_dotsSequence);
    HideVeil();
}

void LoadingView::Update() {
    if (m_closeRequested && m_openCompleted) Close();
}

void LoadingView::HideVeil() {
    if (Engine::Image* veil = m_blackVeil.Get()) veil->gameObject().SetActive(false);
}

void LoadingView::OpenComplete() {
    UIView::OpenComplete();
    HideVeil();
    m_openCompleted = true;
}

std::string LoadingView::DotsText(const std::string& text, int dots) {
    return text + std::string(static_cast<std::size_t>(dots), '.');
}

Engine::Sequence LoadingView::Dots() {
    const std::string text = Corvane::Localize::Localizer::Localize("screen.loading");
    int dots = 0;
    // The loop has no exit of its own; Close ends it through StopSequence.
    while (true) {
        if (Engine::Label* label = m_loading.Get()) label->SetText(DotsText(text, dots));
        // Wraps after three: 0, 1, 2, 3, then 0 again.
        dots = (dots + 1) % 4;
        co_await Engine::WaitForSeconds{c_dotSeconds};
    }
}

}  // namespace Varo::UI
