#include "Varo/UI/UIView.h"

#include "Engine/GameObject.h"
#include "Engine/Time.h"
#include "Engine/UIRect.h"

#include <algorithm>

namespace Varo::UI {

void UIView::Awake() {
    if (auto* rect = GetComponent<Engine::UIRect>()) rect->SetAnchoredPosition({0.f, 0.f});
    m_Group = GetComponent<Engine::CanvasGroup>();
    Initialize();
    Enable(false);
    gameObject().SetActive(false);
}

void UIView::Open(const ViewParameters& parameters) {
    gameObject().SetActive(true);
    m_parameters = parameters;
    m_bOpened = true;
    m_bClosing = false;
    StartAppear(true);
}

void UIView::Close() {
    // A view that is not active has nothing to fade (and cannot run a sequence).
    if (!gameObject().activeInHierarchy()) {
        if (m_bOpened) CloseComplete();
        return;
    }
    m_bClosing = true;
    StartAppear(false);
}

void UIView::StartAppear(bool appear) {
    StopSequence(c_appearSequence);
    StartSequence(c_appearSequence, Appear(appear));
}

void UIView::OpenComplete() {
    OnViewOpened.Raise();
}

void UIView::CloseComplete() {
    m_bOpened = false;
    m_bClosing = false;
    OnViewClosed.Raise();
    gameObject().SetActive(false);
}

void UIView::Enable(bool enable) {
    Engine::CanvasGroup* group = m_Group.Get();
    if (!group) return;
    group->SetAlpha(enable ? 1.f : 0.f);
    group->SetInteractable(enable);
    group->SetBlocksRaycasts(enable);
}

float UIView::Opacity() const {
    const Engine::CanvasGroup* group = m_Group.Get();
    return group ? group->alpha() : 0.f;
}

Engine::Sequence UIView::Appear(bool appear) {
    // A fade that replaces an unfinished one goes on from the opacity it left, so the panel
    // does not jump; from a settled view this starts at 0 as usual.
    const float from = Opacity();
    Enable(false);
    if (appear && m_timeBeforeAppearance > 0.f)
        co_await Engine::WaitForSecondsRealtime{m_timeBeforeAppearance};
    float t = appear ? from : 1.f - from;
    do {
        t = m_fadingTime > 0.f ? t + Engine::Time::unscaledDeltaTime() / m_fadingTime : 1.f;
        const float k = std::clamp(t, 0.f, 1.f);
        if (Engine::CanvasGroup* group = m_Group.Get()) group->SetAlpha(appear ? k : 1.f - k);
        co_await Engine::NextFrame{};
    } while (t < 1.f);
    if (appear) {
        Enable(true);
        OpenComplete();
    } else {
        if (m_timeAfterDisappearance > 0.f)
            co_await Engine::WaitForSecondsRealtime{m_timeAfterDisappearance};
        CloseComplete();
    }
}

}  // namespace Varo::UI
