/*
 * Polls the special time left on each update and shows or hides the timer through the alpha of its
 * canvas group, which leaves the object itself active. Init has to run first, since Update does
 * nothing without the label.
 */
#include "screens/RewardedTimerBloc.h"

#include "demand/CharactersManager.h"
#include "screens/UIBindings.h"

#include <cmath>
#include <cstdio>

void RewardedTimerBloc::Init() {
    m_cm = CharactersManager::Instance();
    m_value = ComponentAt<Engine::Label>(gameObject(), "Background/Value");
    m_group = GetComponent<Engine::CanvasGroup>();
    Hide();
}

void RewardedTimerBloc::Update() {
    if (!m_value.Get()) return;
    const CharactersManager* cm = m_cm.Get();
    // A missing manager counts as no time left, which hides the timer.
    const float left = cm ? cm->SpecialTimeLeft() : 0.f;
    if (m_displayed && left <= 0.f)
        Hide();
    else if (!m_displayed && left > 0.f)
        Show();
    // Tested after the switch above, so the update that shows the timer also paints its first
    // value.
    if (m_displayed) Repaint(left);
}

void RewardedTimerBloc::Show() {
    if (Engine::CanvasGroup* group = m_group.Get()) group->SetAlpha(1.f);
    m_displayed = true;
}

void RewardedTimerBloc::Hide() {
    m_displayed = false;
    if (Engine::CanvasGroup* group = m_group.Get()) group->SetAlpha(0.f);
}

std::string RewardedTimerBloc::FormatTime(float secondsLeft) {
    // Rounds to the nearest second: 123.6 becomes 124, so m is 2, r is 4 and the even total gives
    // "02:04".
    const int s = static_cast<int>(std::nearbyint(secondsLeft));
    const int m = s / 60;
    const int r = s - 60 * m;
    char text[32];
    std::snprintf(text, sizeof text, "%02d%c%02d", m, s % 2 == 0 ? ':' : ' ', r);
    return text;
}

void RewardedTimerBloc::Repaint(float secondsLeft) {
    Engine::Label* label = m_value.Get();
    if (!label) return;
    std::string text = FormatTime(secondsLeft);
    if (label->text() != text) label->SetText(std::move(text));
}
