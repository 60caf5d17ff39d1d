#pragma once
// The settings: a button that opens them ("settings", additive), the view that pauses the game
// while its pop-up shows, and the pop-up with the haptics switch and the support link.

#include "Engine/Event.h"
#include "Varo/UI/UIView.h"
#include "screens/PopUp.h"
#include "screens/ToggleButton.h"
#include "screens/UIAdditiveView.h"

#include <string>

// A button that opens the settings view.
class SettingsButton : public Engine::Component {
public:
    void Awake() override;
    void OnSettingsButtonClicked();

    template <class V>
    void Visit(V&) {}

private:
    Engine::Connections m_buttons;  // its buttons' clicks
};

// A button that opens a view additively (the HUD's hire button opens "grange").
class OpenViewButton : public Engine::Component {
public:
    void Awake() override;
    void OnClicked();

    template <class V>
    void Visit(V& v) {
        v("m_viewId", m_viewId);
    }

private:
    std::string m_viewId;
    Engine::Connections m_buttons;  // its buttons' clicks
};

namespace Varo::UI {

class SettingsPopUp : public PopUp {
public:
    // The pop-up's creation step, then the rows: sound and haptics (each shown unless its
    // flag is off), support (shown with an address), restore and consent (hidden).
    // The sound row was hidden in every case while the game had no sound; it is shown now and
    // bound to the stored "SoundEnabled".
    void Awake() override;
    // Opens, then shows the stored sound and haptics choices on the switches.
    void Open() override;

    void OnContactSupportClicked();
    void OnRemoveConsentClicked();

    ToggleButton* HapticsToggle() const { return m_hapticsToggle.Get(); }
    const std::string& SupportURL() const { return m_supportURL; }

    template <class V>
    void Visit(V& v) {
        PopUp::Visit(v);
        v("m_hasSoundButton", m_hasSoundButton);
        v("m_hasHapticsButton", m_hasHapticsButton);
        v("m_supportURL", m_supportURL);
    }

private:
    void OnSoundToggled(bool enabled);
    void OnHapticsToggled(bool enabled);
    void RefreshToggles();

    bool m_hasSoundButton = true;
    bool m_hasHapticsButton = true;
    std::string m_supportURL;
    Engine::Handle<ToggleButton> m_soundToggle;
    Engine::Handle<ToggleButton> m_hapticsToggle;
    // The switches announce their own first SetSelected(true) while they are created, after
    // this pop-up has subscribed; the stored choice is only written once the pop-up has shown
    // it, so that the first opening does not switch haptics back on.
    bool m_refreshed = false;
    Engine::Connections m_buttons;      // its buttons' clicks
    Engine::Connections m_connections;  // to the events this listens to
};

class SettingsView : public UIAdditiveView {
public:
    void Awake() override;
    void Open(const ViewParameters& parameters) override;

    SettingsPopUp* Popup() const { return m_popup.Get(); }

    template <class V>
    void Visit(V& v) {
        UIAdditiveView::Visit(v);
        v("m_PauseTimeScale", m_PauseTimeScale);
    }

private:
    void OnPopupClosed();

    bool m_PauseTimeScale = true;
    Engine::Handle<SettingsPopUp> m_popup;
    Engine::Connections m_connections;  // to the events this listens to
};

}  // namespace Varo::UI
