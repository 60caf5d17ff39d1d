#pragma once
// A two-state switch: a coloured track ("Background") with a sliding knob
// ("Background/Cursor"). A click on the Button of its object toggles it with a short animation
// on real time (it plays while the game is paused); SetSelected sets it at once. Listeners
// hear OnToggleChanged on every change and on every SetSelected, also one that changes
// nothing.

#include "Engine/Color.h"
#include "Engine/Event.h"
#include "Engine/Image.h"
#include "Engine/Object.h"
#include "Engine/UIRect.h"

#include <glm/glm.hpp>

namespace Varo::UI {

class ToggleButton : public Engine::Component {
public:
    static constexpr float c_animationSeconds = 0.15f;

    Engine::Event<bool> OnToggleChanged;

    // Finds the track and the knob, then SetSelected(true).
    void Awake() override;

    void SetSelected(bool selected);
    // The same as a click: inverts, animates, tells the listeners.
    void Toggle();
    bool Selected() const { return m_selected; }

    template <class V>
    void Visit(V& v) {
        v("m_colorEnabled", m_colorEnabled);
        v("m_colorDisabled", m_colorDisabled);
        v("m_selectedPosition", m_selectedPosition);
        v("m_unselectedPosition", m_unselectedPosition);
    }

private:
    void Animate();

    Engine::Color m_colorEnabled = Engine::Color::White();
    Engine::Color m_colorDisabled = Engine::Color::White();
    glm::vec2 m_selectedPosition{0.f, 0.f};
    glm::vec2 m_unselectedPosition{-50.f, 0.f};
    Engine::Handle<Engine::UIRect> m_toggleButton;
    Engine::Handle<Engine::Image> m_toggleBackground;
    bool m_selected = false;
    Engine::Connections m_buttons;  // its buttons' clicks
};

}  // namespace Varo::UI
