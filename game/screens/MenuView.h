#pragma once
// The menu: its instruction sign fades in when the view opens and out when it closes; the
// tap-to-start control enters "game".

#include "Engine/CanvasGroup.h"
#include "Engine/Event.h"
#include "Engine/PointerEvents.h"
#include "Varo/UI/UIView.h"

// The sign over the menu ("tap to start"): hidden at creation, faded in and out by its view.
class InstructionSign : public Engine::Component {
public:
    void Awake() override;
    // Activates the sign and fades it in over m_fadeTime (out-cubic).
    void Show();
    // Fades it out (in-cubic) and deactivates it when the fade ends.
    void Hide();

    template <class V>
    void Visit(V& v) {
        v("m_fadeTime", m_fadeTime);
    }

private:
    Engine::Handle<Engine::CanvasGroup> m_group;
    float m_fadeTime = 0.25f;  // seconds
};

// The tap-to-start control: a pointer pressed on it, its button clicked (the `click` script
// command), or Enter, Space or a gamepad's A while the menu shows, enters "game".
class TapToStartButton : public Engine::Component, public Engine::PointerDownHandler {
public:
    void Awake() override;
    void Update() override;
    void OnPointerDown(const Engine::PointerEventData& event) override;
    // Enters "game" from "menu"; in any other state it does nothing.
    void StartGame();

    template <class V>
    void Visit(V&) {}
    Engine::Connections m_connections;  // to the events this listens to
};

namespace Varo::UI {

class MenuView : public UIView {
public:
    void Initialize() override;
    void Open(const ViewParameters& parameters) override;
    void Close() override;

    InstructionSign* Sign() const { return m_sign.Get(); }

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
    }

private:
    Engine::Handle<InstructionSign> m_sign;
};

}  // namespace Varo::UI
