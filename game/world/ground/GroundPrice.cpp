/*
 * Controls the label in two ways: SetEnabled switches the whole object, while FadeIn and FadeOut
 * animate the group's alpha through FadeTo. Init has to run first, as it fills the handles the
 * rest relies on; a part that was not found is skipped.
 */
#include "world/ground/GroundPrice.h"

#include "Engine/GameObject.h"
#include "Engine/Tweens.h"

#include <string>

namespace {
constexpr float kFadeSeconds = 0.35f;
}

void GroundPrice::Init() {
    m_group = GetComponent<Engine::CanvasGroup>();
    m_canvas = GetComponent<Engine::Canvas>();
    m_price = gameObject().GetComponentInChildren<Engine::Label>(true);
    Engine::GameObject* icon = gameObject().FindChild("Icon");
    m_coinIcon = icon ? icon->GetComponent<Engine::Image>() : nullptr;
}

void GroundPrice::SetEnabled(bool enabled) {
    gameObject().SetActive(enabled);
    if (enabled) {
        if (auto* group = m_group.Get()) group->SetAlpha(1.f);
    }
}

void GroundPrice::SetPrice(int value, bool animate) {
    Engine::Label* text = m_price.Get();
    if (text) text->SetText(std::to_string(value));
    if (Engine::Image* icon = m_coinIcon.Get()) icon->gameObject().SetActive(true);
    if (animate && text) {
        // Stops a punch still running, so that quick price changes don't pile up on the text's
        // scale.
        Engine::Tweens::Kill(text->transform());
        Engine::Tweens::PunchScale(text->transform(), glm::vec3(1.1f), 0.15f, 10, 1.f);
    }
}

void GroundPrice::FadeIn() {
    if (m_displayed) return;
    // Set when the fade starts, not when it ends, so a repeated call during the fade doesn't
    // restart it.
    m_displayed = true;
    FadeTo(1.f);
}

void GroundPrice::FadeOut() {
    if (!m_displayed) return;
    m_displayed = false;
    FadeTo(0.f);
}

void GroundPrice::FadeTo(float alpha) {
    Engine::CanvasGroup* group = m_group.Get();
    if (!group) return;
    // The opposite fade may still be running; only one tween may write the alpha, and the new one
    // sets out from the current value.
    Engine::Tweens::Kill(*group);
    Engine::Tweens::FadeTo(
        *group, [group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, alpha,
        kFadeSeconds)
        .SetEase(Engine::Ease::Linear);
}
