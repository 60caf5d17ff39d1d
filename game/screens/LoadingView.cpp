#include "screens/LoadingView.h"

#include "Engine/GameObject.h"
#include "screens/ScreenText.h"

void BlackVeil::Awake() {
    if (auto* group = GetComponent<Engine::CanvasGroup>()) group->SetAlpha(1.f);
}

namespace Varo::UI {

void LoadingView::Initialize() {
    UIView::Initialize();
    m_loading = gameObject().GetComponentInChildren<Engine::Label>(true);
}

void LoadingView::Open(const ViewParameters& parameters) {
    UIView::Open(parameters);
    StopSequence(c_dotsSequence);
    StartSequence(c_dotsSequence, Dots());
}

void LoadingView::Close() {
    UIView::Close();
    StopSequence(c_dotsSequence);
}

void LoadingView::OpenComplete() {
    UIView::OpenComplete();
    if (Engine::Image* veil = m_blackVeil.Get()) veil->gameObject().SetActive(false);
}

std::string LoadingView::DotsText(const std::string& text, int dots) {
    return text + std::string(static_cast<std::size_t>(dots), '.');
}

Engine::Sequence LoadingView::Dots() {
    const std::string text = ScreenText("screen.loading");
    int dots = 0;
    while (true) {
        if (Engine::Label* label = m_loading.Get()) label->SetText(DotsText(text, dots));
        dots = (dots + 1) % 4;
        co_await Engine::WaitForSeconds{c_dotSeconds};
    }
}

}  // namespace Varo::UI
