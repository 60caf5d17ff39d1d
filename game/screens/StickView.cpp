/*
 * Draws a ring and a knob at the input manager's virtual stick. The hold-move event only stores
 * the deflection; LateUpdate places both parts from it, or hides them when nothing is down, the
 * state is not "game" or something it needs is missing. Hiding also zeroes the deflection, so an
 * old one does not carry over to the next press.
 */
#include "screens/StickView.h"

#include "Varo/Core/StateManager.h"
#include "Varo/Inputs/InputManager.h"

#include <algorithm>

using Varo::Inputs::InputManager;

namespace {

// The knob is this share of the ring's width.
constexpr float kKnobShare = 0.45f;

}  // namespace

void StickView::Start() {
    m_base = gameObject().FindChild("Base");
    m_knob = gameObject().FindChild("Knob");
    if (InputManager* input = InputManager::Instance())
        m_holdMove = input->OnInputHoldMoveEvent.Connect(this, &StickView::OnHoldMove);
    Hide();
}

void StickView::OnDestroy() {
    m_holdMove.Disconnect();
}

void StickView::OnHoldMove(glm::vec2 value) {
    m_value = value;
}

bool StickView::Shown() const {
    const Engine::GameObject* base = m_base.Get();
    return base && base->activeSelf();
}

void StickView::Hide() {
    // Runs on each idle frame, so parts already hidden are left alone.
    for (Engine::GameObject* part : {m_base.Get(), m_knob.Get()})
        if (part && part->activeSelf()) part->SetActive(false);
    m_value = glm::vec2(0.f);
}

void StickView::LateUpdate() {
    const InputManager* input = InputManager::Instance();
    const auto* states = Varo::Core::StateManager::Instance();
    const Engine::UIRect* area = gameObject().GetComponent<Engine::UIRect>();
    if (!input || !input->IsDown() || !states || states->CurrentState() != "game" || !area) {
        Hide();
        return;
    }
    // Screen pixels to the canvas units of this (whole-screen) element.
    const Engine::Rect screen = area->ScreenRect();
    const Engine::Rect canvas = area->rect();
    // Pixels per canvas unit: 1080 pixels across 540 units give 2, so a stick 300 pixels from the
    // left edge lands at 150.
    const float scale = canvas.width > 0.f ? screen.width / canvas.width : 1.f;
    // Written as a negation so that NaN is turned away along with zero.
    if (!(scale > 0.f)) return;
    const glm::vec2 centre = (glm::vec2(input->VirtualStickPosition()) - screen.min()) / scale;
    const float reach = input->MaxDistanceFromVirtualStick() / scale;
    glm::vec2 value = m_value;
    // Keeps the knob's centre within the reach. A zero vector, which has no direction to
    // normalize, does not get this far.
    if (glm::length(value) > 1.f) value = glm::normalize(value);
    const auto place = [](Engine::GameObject* part, glm::vec2 at, float side) {
        if (!part) return;
        if (!part->activeSelf()) part->SetActive(true);
        if (auto* rect = part->GetComponent<Engine::UIRect>()) {
            rect->SetAnchoredPosition(at);
            rect->SetSizeDelta(glm::vec2(side));
        }
    };
    // A reach of 100 gives a ring of 200, a knob of 90 and a base of 245. A reach under 30 still
    // gives a ring of 60.
    const float ring = std::max(2.f * reach, 60.f);
    place(m_base.Get(), centre, ring + ring * kKnobShare * 0.5f);
    place(m_knob.Get(), centre + value * reach, ring * kKnobShare);
}
