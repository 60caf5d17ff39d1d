/*
 * Runs a two-state switch along two paths: SetSelected puts the track and the knob in their final
 * look at once, while Toggle inverts the state and lets Animate tween them there. Both store
 * m_selected first and raise OnToggleChanged last, so a listener that asks Selected gets the new
 * value.
 */
#include "screens/ToggleButton.h"

#include "Engine/Tweens.h"
#include "screens/UIBindings.h"

namespace Varo::UI {

void ToggleButton::Awake() {
    m_toggleBackground = ComponentAt<Engine::Image>(gameObject(), "Background");
    m_toggleButton = ComponentAt<Engine::UIRect>(gameObject(), "Background/Cursor");
    m_buttons += BindButton(gameObject(), "", [this] { Toggle(); });
    // Comes after the lookups, because SetSelected passes over a part whose handle is still empty.
    SetSelected(true);
}

void ToggleButton::SetSelected(bool selected) {
    m_selected = selected;
    if (Engine::Image* track = m_toggleBackground.Get()) {
        // A tween still running from a click would overwrite the colour set here.
        Engine::Tweens::Kill(*track);
        track->SetColor(selected ? m_colorEnabled : m_colorDisabled);
    }
    if (Engine::UIRect* knob = m_toggleButton.Get()) {
        Engine::Tweens::Kill(*knob);
        knob->SetAnchoredPosition(selected ? m_selectedPosition : m_unselectedPosition);
    }
    OnToggleChanged.Raise(m_selected);
}

void ToggleButton::Toggle() {
    m_selected = !m_selected;
    Animate();
    OnToggleChanged.Raise(m_selected);
}

void ToggleButton::Animate() {
    if (Engine::Image* track = m_toggleBackground.Get()) {
        // Replaces a running tween; the new one reads the current colour, so a second click in
        // mid-slide turns back from where the switch stands.
        Engine::Tweens::Kill(*track);
        Engine::Tweens::ColorTo(
            *track, [track] { return track->color(); },
            [track](const Engine::Color& c) { track->SetColor(c); },
            m_selected ? m_colorEnabled : m_colorDisabled, c_animationSeconds)
            .SetEase(Engine::Ease::OutCubic)
            .SetUpdate(true);
    }
    if (Engine::UIRect* knob = m_toggleButton.Get()) {
        Engine::Tweens::Kill(*knob);
        Engine::Tweens::To<glm::vec2>(
            *knob, [knob] { return knob->anchoredPosition(); },
            [knob](const glm::vec2& p) { knob->SetAnchoredPosition(p); },
            m_selected ? m_selectedPosition : m_unselectedPosition, c_animationSeconds)
            .SetEase(Engine::Ease::OutCubic)
            .SetUpdate(true);
    }
}

}  // namespace Varo::UI
