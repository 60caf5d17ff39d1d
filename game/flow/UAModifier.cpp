/*
 * Switches a capture mode on a key press: Update picks the direction from m_toggle and then flips
 * it, and the two modifier methods write opposite opacities and active states to the listed
 * objects. Nothing is remembered from before the press; leaving the mode writes fixed values.
 */
#include "flow/UAModifier.h"

#include "Engine/CanvasGroup.h"
#include "Engine/KeyBindings.h"

namespace {

// A group added here stays on the object, so later presses find and reuse it.
void SetGroupAlpha(Engine::GameObject& go, float alpha) {
    auto* group = go.GetComponent<Engine::CanvasGroup>();
    if (!group) group = go.AddComponent<Engine::CanvasGroup>();
    group->SetAlpha(alpha);
}

}  // namespace

void UAModifier::Update() {
    if (!Engine::KeyBindings::Pressed(Engine::KeyBindings::Action::CaptureMode)) return;
    if (m_toggle)
        DeactivateModifiers();
    else
        ActivateUAModifiers();
    m_toggle = !m_toggle;
}

void UAModifier::SetInterfaceAlpha(float alpha) {
    // An entry whose object no longer exists gives null and is skipped.
    for (const auto& canvas : CanvasToHide)
        if (Engine::Canvas* c = canvas.Get()) SetGroupAlpha(c->gameObject(), alpha);
    for (const auto& rect : UIToHide)
        if (Engine::UIRect* r = rect.Get()) SetGroupAlpha(r->gameObject(), alpha);
}

void UAModifier::ActivateUAModifiers() {
    SetInterfaceAlpha(0.f);
    for (const auto& go : GOToHide)
        if (Engine::GameObject* o = go.Get()) o->SetActive(false);
    for (const auto& go : GOTOShow)
        if (Engine::GameObject* o = go.Get()) o->SetActive(true);
}

void UAModifier::DeactivateModifiers() {
    SetInterfaceAlpha(1.f);
    for (const auto& go : GOToHide)
        if (Engine::GameObject* o = go.Get()) o->SetActive(true);
    for (const auto& go : GOTOShow)
        if (Engine::GameObject* o = go.Get()) o->SetActive(false);
}
